#include "namesfile.h"

#include "defaultedfile.h"
#include "windows1254.h"

#include <QStringDecoder>

void loadNamesFile(const QString &path,
                   const std::function<void(int row, const QByteArray &name)> &setName)
{
    TextFile file;
    // A row name "1" for every row.
    openOrCreateWithDefaults(file, path, QByteArrayList(BoardShape::rows, "1"));
    for (int row = 0; row < BoardShape::rows; ++row) {
        setName(row, file.readLineStart(shownNameLength));
        file.skipLine();
    }
    file.close();
    file.test();
}

QString decodeRowName(const QByteArray &name)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(name);
    if (!utf8.hasError())
        return text;
    return fromWindows1254(name);
}
