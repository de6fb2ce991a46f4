/*
 * Windows finds ports by name, so no folder is used.
 */
#include "portnaming.h"

QString portsFolder()
{
    return {};
}

QString devicePathFor(const QString &portName)
{
    return QStringLiteral("\\\\.\\") + portName;
}
