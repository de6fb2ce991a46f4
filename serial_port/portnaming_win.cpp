#include "portnaming.h"

QString portsFolder()
{
    return {};
}

QString devicePathOfGiven(const QString &path)
{
    if (path.startsWith(QLatin1String("\\\\")))
        return path;
    return QStringLiteral("\\\\.\\") + path;
}

QString devicePathFor(const QString &portName)
{
    return QStringLiteral("\\\\.\\") + portName;
}
