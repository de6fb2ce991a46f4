#include "adapterports.h"

#include "portnaming.h"
#include "portsfolder.h"

#include <QSerialPortInfo>

std::vector<AdapterLink> numberAdapters()
{
    const std::vector<SerialAdapter> adapters = listedAdapters();
    if (adapters.empty())
        return {};
    return numberAdaptersIn(portsFolder(), adapters);
}

QString portReach(qint32 portNumber)
{
    const QString name = portNameFor(portNumber);
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    const QString path = devicePathFor(name);
    const QString device = deviceOf(path);
    if (device.isEmpty()) {
        const QString target = linkTarget(path);
        return QStringLiteral("%1: nothing answers (%2 is not there)")
            .arg(name, target.isEmpty() ? path : target);
    }

    QString reach = QStringLiteral("%1: %2").arg(name, device);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (deviceOf(info.systemLocation()) != device)
            continue;
        if (!info.description().isEmpty())
            reach += QStringLiteral(" — ") + info.description();
        if (!info.serialNumber().isEmpty())
            reach += QStringLiteral(" (%1)").arg(info.serialNumber());
        break;
    }
    return reach;
}
