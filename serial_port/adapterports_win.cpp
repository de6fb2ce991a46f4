#include "adapterports.h"

#include "portnaming.h"

#include <windows.h>

std::vector<AdapterLink> numberAdapters()
{
    return {};
}

QString portReach(qint32 portNumber)
{
    const QString name = portNameFor(portNumber);
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    const QString port = name.toUpper();
    // The system's name table tells whether the port is there without opening it.
    wchar_t target[1024];
    if (QueryDosDeviceW(reinterpret_cast<const wchar_t *>(port.utf16()), target, 1024) == 0)
        return QStringLiteral("%1: nothing answers (%2 is not there)").arg(name, port);
    return QStringLiteral("%1: %2").arg(name, port);
}
