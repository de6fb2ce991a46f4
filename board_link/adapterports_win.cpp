/*
 * Tells what the system's list of serial ports shows for a port number; the list of numbered
 * adapters is empty here.
 */
#include "adapterports.h"

#include "portselection.h"

#include <QSerialPortInfo>

std::vector<AdapterLink> numberAdapters()
{
    return {};
}

QString portReach(qint32 portNumber)
{
    const QString name = portNameFor(portNumber);
    // Without a name there is nothing to look up, so the answer gives the bare number.
    if (name.isEmpty())
        return QStringLiteral("port number %1: nothing answers").arg(portNumber);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // Case is ignored, so "com3" finds a port listed as "COM3".
        if (info.portName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString reach = QStringLiteral("%1: %2").arg(name, info.portName());
        if (!info.description().isEmpty())
            reach += QStringLiteral(" — ") + info.description();
        if (!info.serialNumber().isEmpty())
            reach += QStringLiteral(" (%1)").arg(info.serialNumber());
        return reach;
    }
    return QStringLiteral("%1: nothing answers (%2 is not there)").arg(name, name.toUpper());
}
