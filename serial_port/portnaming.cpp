#include "portnaming.h"

QString portNameFor(qint32 portNumber)
{
    if (portNumber < 1)
        return {};
    return QStringLiteral("com%1").arg(portNumber);
}

qint32 portNumberOf(const QString &portName)
{
    // Windows port names ignore letter case, so "COM1" is the same port as "com1".
    if (!portName.startsWith(QLatin1String("com"), Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(portName).mid(3);
    bool isNumber = false;
    const qint32 number = digits.toInt(&isNumber);
    if (!isNumber || number < 1 || !digits.front().isDigit())
        return 0;
    return number;
}
