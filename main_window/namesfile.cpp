#include "namesfile.h"

#include "textfile.h"
#include "windows1254.h"

#include <QStringDecoder>

void loadNamesFile(const QString &path,
                   const std::function<void(int row, const QByteArray &name)> &setName)
{
    TextFile file;
    file.openForReading(path);
    if (file.takeFailure() != 0) {
        // Only where no file has the name: one that cannot be read is the user's all the same.
        file.createIfAbsent(path);
        for (int row = 0; row < BoardShape::rows; ++row)
            file.writeLine("1");
        file.close();
        file.openForReading(path);
    }
    for (int row = 0; row < BoardShape::rows; ++row) {
        setName(row, file.readLineStart(shownNameLength));
        file.skipLine();
    }
    file.close();
    file.test();
}

QString decodeRowName(const QByteArray &name)
{
    // The decoder keeps state, so an unfinished last character is held back and not counted as an
    // error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(name);
    if (!utf8.hasError())
        return text;
    return fromWindows1254(name);
}
