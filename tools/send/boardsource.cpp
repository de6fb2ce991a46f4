#include "boardsource.h"

#include "boardfile.h"
#include "boardtable.h"
#include "failurecodes.h"
#include "iofailure.h"
#include "maskeditmodel.h"
#include "namesfile.h"
#include "rowframe.h"
#include "systemfile.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

BoardValueTexts readBoardFile(const QString &path)
{
    BoardValueTexts texts;
    openBoardFile(
        path,
        [&texts](int i, const QByteArray &text) {
            // As a value field takes a line of the file, so that the board gets what the window
            // would send after "AC".
            MaskEditModel field;
            field.assign(text);
            texts[i - 1] = field.valueText();
        },
        SystemFile::Sharing::Everyone);
    return texts;
}

QStringList namesFileNames()
{
    if (!SystemFile::nameExists(namesFileName))
        throw TableRefused("the table names its rows, but there is no isimler.txt in this "
                           "folder to check them against");
    QStringList names;
    loadNamesFile(namesFileName,
                  [&names](int, const QByteArray &name) { names.append(decodeRowName(name)); });
    return names;
}

} // namespace

QByteArray readWholeFile(const QString &path)
{
    int handle = -1;
    if (const int code =
            SystemFile::open(path, SystemFile::Access::Read, handle, SystemFile::Sharing::Everyone);
        code != 0)
        throw IoFailure(code);
    QByteArray bytes;
    int code = SystemFile::kindOf(handle) == SystemFile::Kind::Regular ? FailureCode::None
                                                                       : FailureCode::AccessDenied;
    char buffer[4096];
    int count = 0;
    while (code == FailureCode::None) {
        code = SystemFile::read(handle, buffer, int(sizeof buffer), count);
        if (code != FailureCode::None || count == 0)
            break;
        bytes.append(buffer, count);
    }
    SystemFile::close(handle);
    if (code != FailureCode::None)
        throw IoFailure(code);
    return bytes;
}

BoardValueTexts readBoard(const SendOptions &options, const QByteArray &standardInput)
{
    if (options.table) {
        const BoardTable table = readBoardTable(
            options.fromStandardInput() ? standardInput : readWholeFile(options.file));
        if (table.givesNames())
            checkRowNames(table, namesFileNames());
        return table.texts;
    }
    if (!options.fromStandardInput())
        return readBoardFile(options.file);
    // The board file's reader takes a file: standard input goes through one of its own.
    const QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("standard-input")));
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) ||
        copy.write(standardInput) != standardInput.size())
        throw IoFailure(FailureCode::DiskFull);
    // Closed, so that Windows lets the reader open it.
    copy.close();
    return readBoardFile(copy.fileName());
}

QByteArray frameListing(const BoardValueTexts &texts)
{
    QByteArray listing;
    for (int row = 0; row < BoardShape::rows; ++row) {
        QByteArrayList values;
        for (int value = 0; value < BoardShape::valuesPerRow; ++value)
            values.append(texts[BoardShape::valueIndex(row, value)]);
        listing += rowFrame(rowPayload(row, values)).toHex(' ') + '\n';
    }
    return listing;
}
