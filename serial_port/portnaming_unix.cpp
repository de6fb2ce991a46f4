#include "portnaming.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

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
    const QString link = portsFolder() + QStringLiteral("/com%1").arg(number);
    // Anything at the name, a link that leads nowhere too, is the user's choice for the number.
    struct stat status {
    };
    if (::lstat(QFile::encodeName(link).constData(), &status) == 0)
        return link;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}
