#include "portnaming.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString portsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/ports");
}

QString devicePathOfGiven(const QString &path)
{
    return path;
}

QString devicePathFor(const QString &portName)
{
    const qint32 number = portNumberOf(portName);
    if (number < 1)
        return {};
    const QString link = QDir(portsFolder()).filePath(QStringLiteral("com%1").arg(number));
    const QFileInfo linkInfo(link);
    if (linkInfo.isSymLink() || linkInfo.exists())
        return link;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}
