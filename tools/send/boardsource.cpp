/*
 * Gets the input of a send, from a file or standard input, and turns it into the value texts of a
 * board. readBoard leads: it takes the bytes, refuses what is too large, empty or half written,
 * and then reads them as a board file or as a table. Options can settle which of the two it is;
 * otherwise boardFileText decides by content. A table that names rows is also checked against the
 * names file, and frameListing shows finished texts as frame bytes.
 */
#include "boardsource.h"

#include "boardfile.h"
#include "boardtable.h"
#include "failurecodes.h"
#include "iofailure.h"
#include "maskeditmodel.h"
#include "namesfile.h"
#include "rowframe.h"
#include "systemfile.h"

#include <algorithm>

namespace
{

// openBoardFile numbers its values from 1, the array from 0. Each value gets a fresh field, so
// nothing of one line carries over into the next.
BoardValueTexts boardFileTexts(QByteArrayView bytes)
{
    BoardValueTexts texts;
    openBoardFile(bytes, [&texts](int i, const QByteArray &text) {
        // As a value field takes a line of the file, so that the board gets what the window
        // would send after "AC".
        MaskEditModel field;
        field.assign(text);
        texts[size_t(i - 1)] = field.valueText();
    });
    return texts;
}

} // namespace

QStringList namesFileNames()
{
    // Asked first, so that a missing file is refused as a matter of the table, with a message that
    // says why the file is needed.
    if (!SystemFile::nameExists(namesFileName))
        throw TableRefused("the table names its rows, but there is no isimler.txt in this "
                           "folder to check them against");
    QStringList names;
    loadNamesFile(namesFileName,
                  [&names](int, const QByteArray &name) { names.append(decodeRowName(name)); });
    return names;
}

namespace
{

// In UTF-16 the last byte alone would mislead: 01 0A in big-endian order is one letter, and the
// line end is 00 0A. A lone byte-order mark counts as unfinished.
bool endsWithLineEnd(QByteArrayView bytes)
{
    // In UTF-16 a line end is two bytes, its zero first in big-endian order.
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // An odd size means that half a character is still to be written.
        if (bytes.size() % 2 != 0)
            return false;
        const QByteArrayView last = bytes.last(2);
        const char end = littleEndian ? last[0] : last[1];
        return last[littleEndian ? 1 : 0] == '\0' && (end == '\n' || end == '\r');
    }
    return bytes.endsWith('\n') || bytes.endsWith('\r');
}

void refuseTooLarge(QByteArrayView bytes)
{
    if (bytes.size() > largestInput)
        throw InputRefused("the input is larger than 1 MiB, which no board needs");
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
    // Anything but a regular file is refused before the first read.
    int code = SystemFile::kindOf(handle) == SystemFile::Kind::Regular ? FailureCode::None
                                                                       : FailureCode::AccessDenied;
    char buffer[4096];
    int count = 0;
    // The limit is tested with <= so that a file of exactly 1 MiB gets one more read: a count of 0
    // then accepts it, while further bytes push it over the limit and end the loop.
    while (code == FailureCode::None && bytes.size() <= largestInput) {
        code = SystemFile::read(handle, buffer, int(sizeof buffer), count);
        if (code != FailureCode::None || count == 0)
            break;
        bytes.append(buffer, count);
    }
    // Closed before the code is looked at, so that a failed read gives its handle back too.
    SystemFile::close(handle);
    if (code != FailureCode::None)
        throw IoFailure(code);
    refuseTooLarge(bytes);
    return bytes;
}

// One mark, separator or letter is enough to make the input a table. Empty text passes as a board
// file, and toLatin1 loses nothing, as only ASCII is left.
std::optional<QByteArray> boardFileText(QByteArrayView bytes)
{
    // As its text: a board file Notepad saved as "Unicode" or "UTF-8 with BOM" is one still.
    const QString text = decodeTableText(bytes);
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u' ' || c == u'\r' || c == u'\n';
    });
    if (!digits)
        return std::nullopt;
    return text.toLatin1();
}

BoardReading readBoard(const SendOptions &options, const QByteArray &standardInput)
{
    const QByteArray bytes =
        options.fromStandardInput() ? standardInput : readWholeFile(options.file);
    refuseTooLarge(bytes);
    // Spreadsheets, editors and "SAKLA" end every line; a watched file without its last line
    // end, or emptied for a new content, is still being written.
    const bool empty = bytes.isEmpty() && !options.allowEmpty;
    // Must come before the refusal of empty input, so that a watcher gets InputIncomplete and can
    // tell a file in the making from a wrong one. With allowEmpty, an empty file goes on as a
    // board.
    if (options.watch && (empty || (!bytes.isEmpty() && !endsWithLineEnd(bytes))))
        throw InputIncomplete("the file ends inside a line");
    if (empty)
        throw InputRefused("nothing to send: the input is empty");
    if (options.board)
        return {boardFileTexts(bytes), std::nullopt};
    // Without --table a list of bare digits such as "1234" is taken for a board file; the option
    // skips that test.
    if (!options.table) {
        if (const std::optional<QByteArray> board = boardFileText(bytes))
            return {boardFileTexts(*board), std::nullopt};
    }
    TableOptions tableOptions;
    tableOptions.places = options.places;
    tableOptions.columns = options.columns;
    const BoardTable read = readBoardTable(bytes, tableOptions);
    if (read.rowCount == 0 && !options.allowEmpty)
        throw TableRefused("nothing to send: the table gives no row");
    // The names file is required only when a row has a name, so a table of bare values works in a
    // folder without one.
    if (read.givesNames())
        checkRowNames(read, namesFileNames());
    return {read.texts(), read.rowCount};
}

QByteArray frameListing(const BoardValueTexts &texts)
{
    QByteArray listing;
    for (int row = 0; row < BoardShape::rows; ++row) {
        listing += rowFrame(rowPayload(row, rowValueTexts(texts, row))).toHex(' ') + '\n';
    }
    return listing;
}
