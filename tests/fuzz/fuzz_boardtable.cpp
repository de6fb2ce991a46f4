// Reading arbitrary bytes as a table: it is refused, or every value text is seven digits and
// blanks, right-aligned, with a name only where a line gave one; checking its names against
// the names it gave itself never refuses it.
#include "boardtable.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    BoardTable table;
    try {
        table = readBoardTable(content);
    } catch (const TableRefused &) {
        return 0;
    }
    FUZZ_CHECK(table.names.size() == BoardShape::rows);
    FUZZ_CHECK(table.named.size() == BoardShape::rows);
    for (const QByteArray &text : table.texts) {
        FUZZ_CHECK(text.size() == BoardShape::positionsPerValue);
        FUZZ_CHECK(tableValue(QString::fromLatin1(text)) == text);
        for (const char c : text)
            FUZZ_CHECK(c == ' ' || (c >= '0' && c <= '9'));
    }
    for (int row = 0; row < BoardShape::rows; ++row)
        FUZZ_CHECK(table.named[row] || table.names[row].isEmpty());
    checkRowNames(table, table.names);
    return 0;
}
