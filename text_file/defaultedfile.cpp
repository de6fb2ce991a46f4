/*
 * Tries to read first, and only after a failure creates the file with the default lines and opens
 * it a second time.
 */
#include "defaultedfile.h"

void openOrCreateWithDefaults(TextFile &file, const QString &path,
                              const QByteArrayList &defaultLines)
{
    file.openForReading(path, SystemFile::Sharing::Everyone);
    if (file.takeFailure() == 0)
        return;
    file.createIfAbsent(path);
    for (const QByteArray &line : defaultLines)
        file.writeLine(line);
    file.close();
    file.openForReading(path, SystemFile::Sharing::Everyone);
}
