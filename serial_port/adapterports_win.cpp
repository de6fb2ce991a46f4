#include "adapterports.h"

#include "portnaming.h"

std::vector<AdapterLink> numberAdapters()
{
    return {};
}

QString portReach(qint32 portNumber)
{
    const QString name = portNameFor(portNumber);
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    return QStringLiteral("%1: %2").arg(name, name.toUpper());
}
