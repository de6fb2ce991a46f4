#include "boardfile.h"

#include "textfile.h"

namespace
{

// A value field holds seven positions; an assigned text keeps only its last seven bytes.
constexpr qsizetype keptLineLength = 7;

} // namespace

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
                   const std::function<void(int i, const QByteArray &text)> &assign)
{
    TextFile file;
    file.openForReading(path);
    file.test();
    for (int i = 1; i <= boardFileLineCount; ++i) {
        const QByteArray text = file.readLine(keptLineLength);
        file.skipLine();
        file.test();
        assign(i, text);
    }
    file.close();
    file.test();
}
