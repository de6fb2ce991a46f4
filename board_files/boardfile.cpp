#include "boardfile.h"

#include "textfile.h"

void saveBoardFile(const QString &path, const BoardValueTexts &texts)
{
    TextFile file;
    file.createReplacing(path);
    file.test();
    for (const QByteArray &text : texts) {
        file.writeLine(text);
        file.test();
    }
    file.close();
    file.test();
}

void openBoardFile(const QString &path,
                   const std::function<void(int i, const QByteArray &text)> &assign,
                   SystemFile::Sharing sharing)
{
    TextFile file;
    file.openForReading(path, sharing);
    file.test();
    for (int i = 1; i <= BoardShape::values; ++i) {
        // A value field keeps only the last bytes of an assigned text.
        const QByteArray text = file.readLine(BoardShape::positionsPerValue);
        file.skipLine();
        file.test();
        assign(i, text);
    }
    file.close();
    file.test();
}

void openBoardFile(QByteArrayView bytes,
                   const std::function<void(int i, const QByteArray &text)> &assign)
{
    // As the text file reads it: 0x1A ends the text, a CR is dropped wherever it stands.
    const qsizetype end = bytes.indexOf('\x1a');
    QByteArrayView rest = end < 0 ? bytes : bytes.first(end);
    for (int i = 1; i <= BoardShape::values; ++i) {
        const qsizetype lineEnd = rest.indexOf('\n');
        QByteArray text = (lineEnd < 0 ? rest : rest.first(lineEnd)).toByteArray();
        text.removeIf([](char c) { return c == '\r'; });
        rest = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + 1);
        assign(i, text.right(BoardShape::positionsPerValue));
    }
}
