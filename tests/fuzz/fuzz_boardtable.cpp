// Reading arbitrary bytes as a table: it is refused with a short message, or it gives at most ten
// rows, every value text seven digits and blanks, right-aligned, with a name on every row or on
// none, and each row from a later line than the one before; the same text in UTF-16 reads alike;
// checking its names against the names it gave itself never refuses it. The first byte chooses
// the places after the decimal mark, so that the padding is fuzzed too.
#include "boardtable.h"
#include "fuzzsupport.h"

#include <cstring>

namespace
{

struct Reading {
    std::optional<BoardTable> table;
    std::string refusal;
};

Reading read(QByteArrayView content, const TableOptions &options)
{
    Reading reading;
    try {
        reading.table = readBoardTable(content, options);
    } catch (const TableRefused &refusal) {
        reading.refusal = refusal.what();
    }
    return reading;
}

QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TableOptions options;
    if (data[0] % 8 < 7)
        options.places = {data[0] % 8};
    const QByteArrayView content(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const Reading reading = read(content, options);

    // The same text in another encoding reads the same.
    const Reading again = read(utf16(decodeTableText(content)), options);
    FUZZ_CHECK(reading.refusal == again.refusal);
    FUZZ_CHECK(reading.table.has_value() == again.table.has_value());

    if (!reading.table) {
        // A cell is quoted by its start only, and nothing cuts the message short.
        FUZZ_CHECK(reading.refusal.size() < 400);
        FUZZ_CHECK(std::strlen(reading.refusal.c_str()) == reading.refusal.size());
        return 0;
    }
    const BoardTable &table = *reading.table;
    FUZZ_CHECK(table.texts() == again.table->texts());
    FUZZ_CHECK(table.rowCount >= 0 && table.rowCount <= BoardShape::rows);
    int lastLine = 0;
    bool named = false;
    for (int row = 0; row < BoardShape::rows; ++row) {
        const TableRow &tableRow = table.rows[size_t(row)];
        FUZZ_CHECK(tableRow.name == again.table->rows[size_t(row)].name);
        if (row >= table.rowCount) {
            FUZZ_CHECK(tableRow.line == 0 && !tableRow.name);
            continue;
        }
        FUZZ_CHECK(tableRow.line > lastLine);
        lastLine = tableRow.line;
        if (row == 0)
            named = tableRow.name.has_value();
        FUZZ_CHECK(tableRow.name.has_value() == named);
    }
    for (const QByteArray &text : table.texts()) {
        FUZZ_CHECK(text.size() == BoardShape::positionsPerValue);
        FUZZ_CHECK(tableValue(QString::fromLatin1(text)) == text);
        for (const char c : text)
            FUZZ_CHECK(c == ' ' || (c >= '0' && c <= '9'));
    }
    QStringList names;
    for (const TableRow &row : table.rows)
        names.append(row.name.value_or(QString()));
    checkRowNames(table, names);
    return 0;
}
