/*
 * Formats a send attempt as one line of tab-separated fields; writing it to the file is
 * appendToLog's part.
 */
#include "sendlog.h"

namespace
{

// Tabs and line ends are control characters too, so no text can add a field or a line.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

} // namespace

QString localTimeStamp(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is written separately: -12600 seconds become 210 minutes, then "-03:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray sendLogLine(const SendLogEntry &entry)
{
    // Without texts the field is empty but keeps its tab.
    QStringList values;
    if (entry.texts) {
        for (const QByteArray &text : *entry.texts)
            values.append(QString::fromLatin1(text));
    }
    const QStringList fields{localTimeStamp(entry.time), oneLine(entry.port), oneLine(entry.source),
                             oneLine(values.join(u'|')), oneLine(entry.outcome)};
    return fields.join(u'\t').toUtf8() + '\n';
}
