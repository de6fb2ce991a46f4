/*
 * Leads from a port number to an open port. A number becomes a name, and a name becomes a device
 * path only when the port opens. A link changed in portsFolder() therefore counts from the next
 * open.
 */
#include "portselection.h"

#include "ecomport.h"
#include "tcomport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString portNameFor(qint32 portNumber)
{
    if (portNumber < 1)
        return {};
    return QStringLiteral("com%1").arg(portNumber);
}

QString portsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/ports");
}

QString devicePathFor(const QString &portName)
{
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\") + portName;
#else
    // Windows port names ignore letter case, so "COM1" is the same port as "com1".
    if (!portName.startsWith(QLatin1String("com"), Qt::CaseInsensitive))
        return {};
    const QStringView digits = QStringView(portName).mid(3);
    bool isNumber = false;
    const qint32 number = digits.toInt(&isNumber);
    // toInt also takes a leading sign, so the digit check turns away "com+1". For a bare "com"
    // isNumber is already false, and front() is not reached on an empty view.
    if (!isNumber || number < 1 || !digits.front().isDigit())
        return {};
    const QString link = QDir(portsFolder()).filePath(QStringLiteral("com%1").arg(number));
    const QFileInfo linkInfo(link);
    // exists() follows a link and is false when its target is gone; isSymLink() keeps such a link
    // chosen, so an unplugged device does not fall back to /dev/ttyS.
    if (linkInfo.isSymLink() || linkInfo.exists())
        return link;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

void selectPort(TComPort &port, qint32 portNumber, const Pause &pause)
{
    const QString name = portNameFor(portNumber);
    if (!name.isEmpty())
        port.setPort(name);
    port.close();
    pause(portSettlePause);
    // Tested only after the close, so a number below 1 still leaves the port closed, under its
    // former name.
    if (name.isEmpty())
        throw EComPort(EComPort::openFailed, systemErrorNumber(QSerialPort::DeviceNotFoundError));
    port.open();
}
