/*
 * Reads a table, as a spreadsheet exports it, into the value texts of a board. Data runs from
 * readBoardTable through tableLines, which decodes the bytes and splits them into numbered lines
 * of cells, to a Shape that says which cells hold the name and the values, and on to readRows,
 * which turns each cell into a text through tableValue. The Shape comes from the chosen column
 * names or is worked out from the lines. Bad input ends the reading with TableRefused. Row names
 * are gathered but not judged until the caller runs checkRowNames.
 */
#include "boardtable.h"

#include "windows1254.h"

#include <QStringDecoder>

#include <algorithm>

namespace
{

constexpr int valueCells = BoardShape::valuesPerRow;

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// chosenColumns.
[[noreturn]] void refuse(const QString &message)
{
    throw TableRefused(message.toStdString());
}

// Cells are counted from 0 in the code and from 1 in messages, so index 2 reads as "cell 3". The
// free text goes in last, so that a "%1" inside it is not taken for a place to fill.
QString cellMessage(int line, qsizetype cell, const QString &what)
{
    return QStringLiteral("line %1, cell %2: %3").arg(line).arg(cell + 1).arg(what);
}

using Line = TableLine;

// The lines of the text, each with its number from 1; CR LF, LF and a lone CR each end one.
std::vector<std::pair<int, QString>> linesOf(const QString &text)
{
    std::vector<std::pair<int, QString>> lines;
    int number = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.emplace_back(number, text.mid(start, i - start));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        ++number;
    }
    return lines;
}

// The first line holding a separator decides for the whole text. Within it a semicolon goes before
// a tab and a comma, as commas may be decimal marks: "1,5;2,5" is split at the semicolon. Without
// any separator each line is a single cell.
QChar separatorOf(const std::vector<std::pair<int, QString>> &lines)
{
    for (const auto &line : lines) {
        for (const QChar separator : {u';', u'\t', u','}) {
            if (line.second.contains(separator))
                return separator;
        }
    }
    return u';';
}

// The cells of a line; a quoted cell loses its quotes and keeps what stands between them.
QStringList cellsOf(const QString &line, QChar separator, int lineNumber)
{
    QStringList cells;
    qsizetype at = 0;
    for (;;) {
        QString cell;
        qsizetype start = at;
        // Skips blanks but not tabs, as a tab may be the separator and would then end an empty
        // cell.
        while (start < line.size() && line[start] == u' ')
            ++start;
        if (start < line.size() && line[start] == u'"') {
            qsizetype i = start + 1;
            for (;; ++i) {
                // Lines were split before their quotes were read, so a quoted cell cannot run on
                // into the next line.
                if (i >= line.size())
                    refuse(cellMessage(lineNumber, cells.size(),
                                       QStringLiteral("the quote is "
                                                      "not closed")));
                if (line[i] != u'"') {
                    cell += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == u'"') {
                    // A doubled quote inside a quoted cell stands for one quote; the extra step
                    // passes over its second half.
                    cell += u'"';
                    ++i;
                } else {
                    break;
                }
            }
            at = i + 1;
            while (at < line.size() && line[at] == u' ')
                ++at;
            if (at < line.size() && line[at] != separator)
                refuse(cellMessage(lineNumber, cells.size(),
                                   QStringLiteral("text follows the closing quote")));
        } else {
            at = line.indexOf(separator, at);
            if (at < 0)
                at = line.size();
            cell = line.mid(start, at - start);
        }
        cells.append(cell.trimmed());
        if (at >= line.size())
            return cells;
        ++at;
    }
}

bool holdsLetter(const QString &cell)
{
    return std::any_of(cell.begin(), cell.end(), [](QChar c) { return c.isLetter(); });
}

bool holdsDigit(const QString &cell)
{
    return std::any_of(cell.begin(), cell.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A cell that could only be meant as a number: digits, blanks and marks.
bool looksLikeValue(const QString &cell)
{
    // True for an empty cell as well, so callers that need content must test for that themselves.
    return std::all_of(cell.begin(), cell.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u',';
    });
}

// Where a line's name and values stand among its cells.
struct Shape {
    // -1: no names.
    qsizetype name = -1;
    // Cell indexes from 0, in the order of the row's values.
    std::array<qsizetype, valueCells> values{};
    // Cells at other places are padding, which must be empty, unless the columns were chosen.
    bool chosen = false;
};

// The values take the last cells, and a name the first when there is room for it. With two values
// per row, 2 columns give values 0 and 1 and no name; 3 give name 0 and values 1 and 2.
Shape shapeOf(int columns)
{
    Shape shape;
    shape.name = columns > valueCells ? 0 : -1;
    for (int value = 0; value < valueCells; ++value)
        shape.values[size_t(value)] = columns - valueCells + value;
    return shape;
}

// An index beyond the line gives an empty string, so a short line reads as if padded with blank
// cells.
QString cellAt(const Line &line, qsizetype index)
{
    return line.cells.value(index);
}

// The index of the header among the lines, by the rule for a table's own shape: the first line,
// before any line with a digit in a value cell, whose value cells all hold a letter.
std::optional<size_t> headerOf(const std::vector<Line> &lines, const Shape &shape)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        bool header = true;
        // A missing letter does not end this loop, as a digit in a later value cell must still
        // stop the search: from that line on the table is data. A title line without digits there
        // is passed over.
        for (const qsizetype cell : shape.values) {
            if (holdsDigit(cellAt(lines[i], cell)))
                return std::nullopt;
            header = header && holdsLetter(cellAt(lines[i], cell));
        }
        if (header)
            return i;
    }
    return std::nullopt;
}

// Takes the first line that holds all the names, in any order; data starts on the line after it.
// The last names asked for are the values, and one before them is the row name. Name,Buy,Sell
// asked of the line Sell;Name;Buy gives name 1 and values 2 and 0. The list must hold at least
// valueCells names, as the subtraction below is unsigned.
std::pair<Shape, size_t> chosenColumns(const std::vector<Line> &lines, const QStringList &columns)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        Shape shape;
        shape.chosen = true;
        bool found = true;
        std::vector<qsizetype> at;
        for (const QString &column : columns) {
            const auto cell = std::find_if(
                lines[i].cells.begin(), lines[i].cells.end(), [&column](const QString &text) {
                    // The cells were trimmed when the line was split, so only the name asked for
                    // still needs it.
                    return text.compare(column.trimmed(), Qt::CaseInsensitive) == 0;
                });
            found = found && cell != lines[i].cells.end();
            if (!found)
                break;
            at.push_back(cell - lines[i].cells.begin());
        }
        if (!found)
            continue;
        const size_t first = at.size() - valueCells;
        shape.name = first > 0 ? at.front() : -1;
        for (size_t value = 0; value < size_t(valueCells); ++value)
            shape.values[value] = at[first + value];
        return {shape, i + 1};
    }
    refuse(QStringLiteral("no line holds the columns %1").arg(columns.join(u',')));
}

// A single entry holds for all rows. With more, the list needs an entry for each row the table
// gives, with row counted from 0.
std::optional<int> placesOf(const TableOptions &options, int row)
{
    if (options.places.empty())
        return std::nullopt;
    return options.places.size() == 1 ? options.places.front() : options.places[size_t(row)];
}

BoardTable readRows(const std::vector<Line> &lines, size_t first, const Shape &shape,
                    const TableOptions &options)
{
    BoardTable table;
    for (size_t i = first; i < lines.size(); ++i) {
        const Line &line = lines[i];
        // rowCount is also the index of the next free row, so this has to come before the row is
        // taken. A line of bare semicolons is a row too, with blank values.
        if (table.rowCount == BoardShape::rows)
            refuse(QStringLiteral("line %1: more than %2 rows")
                       .arg(line.number)
                       .arg(BoardShape::rows));
        TableRow &row = table.rows[size_t(table.rowCount)];
        // Spreadsheets may pad lines with empty cells. With two columns "1;2;;" is fine, while
        // "1;2;x" is refused rather than dropping the x.
        for (qsizetype cell = 0; cell < line.cells.size() && !shape.chosen; ++cell) {
            const bool used =
                cell == shape.name ||
                std::find(shape.values.begin(), shape.values.end(), cell) != shape.values.end();
            if (!used && !line.cells[cell].isEmpty())
                refuse(cellMessage(line.number, cell,
                                   QStringLiteral("%1 stands beyond the table's %2 columns")
                                       .arg(quotedCell(line.cells[cell]))
                                       .arg(shape.name < 0 ? valueCells : valueCells + 1)));
        }
        for (int value = 0; value < valueCells; ++value) {
            const qsizetype cell = shape.values[size_t(value)];
            // tableValue knows nothing of where its cell stands, so its refusal is caught and
            // thrown again with the line and cell put before it.
            try {
                row.values[size_t(value)] =
                    tableValue(cellAt(line, cell), placesOf(options, table.rowCount));
            } catch (const TableRefused &refusal) {
                refuse(cellMessage(line.number, cell, QString::fromStdString(refusal.what())));
            }
        }
        if (shape.name >= 0)
            row.name = cellAt(line, shape.name);
        row.line = line.number;
        ++table.rowCount;
    }
    return table;
}

QString notAValue(const QString &cell)
{
    return QStringLiteral("%1 is not a value of up to %2 digits")
        .arg(quotedCell(cell))
        .arg(BoardShape::positionsPerValue);
}

// The digits of a value with marks, or nothing when the marks are not where a sheet puts them.
std::optional<std::pair<QString, QString>> splitMarks(const QString &value)
{
    // Expects digits and at least one mark, as tableValue ensures. With both marks the later one
    // is the decimal: "1.234,56" gives "1234" and "56". A single mark is a decimal even before
    // three digits, so "1.234" gives "1" and "234". A mark that repeats alone separates thousands:
    // "1.234.567" gives "1234567" and no fraction.
    const qsizetype lastDot = value.lastIndexOf(u'.');
    const qsizetype lastComma = value.lastIndexOf(u',');
    std::optional<QChar> decimal;
    std::optional<QChar> thousands;
    if (lastDot >= 0 && lastComma >= 0) {
        decimal = lastDot > lastComma ? u'.' : u',';
        thousands = lastDot > lastComma ? u',' : u'.';
    } else {
        const QChar mark = lastDot >= 0 ? u'.' : u',';
        if (value.count(mark) > 1)
            thousands = mark;
        else
            decimal = mark;
    }
    // Two decimal marks, as in "1.2,3.4", make no number.
    if (decimal && value.count(*decimal) > 1)
        return std::nullopt;
    QString whole = value;
    QString fraction;
    if (decimal) {
        const qsizetype at = value.indexOf(*decimal);
        whole = value.left(at);
        fraction = value.mid(at + 1);
        if (fraction.isEmpty() || (thousands && fraction.contains(*thousands)))
            return std::nullopt;
    }
    const QStringList groups = thousands ? whole.split(*thousands) : QStringList{whole};
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        // A whole part without thousands marks may have any length but zero, so ".5" is refused.
        // With marks the first group has one to three digits and the others exactly three, which
        // refuses "1.23.456".
        const bool fits = i == 0 ? size >= 1 && (groups.size() == 1 || size <= 3) : size == 3;
        if (!fits)
            return std::nullopt;
    }
    return std::pair{groups.join(QString()), fraction};
}

} // namespace

QList<TableLine> tableLines(QByteArrayView bytes)
{
    const std::vector<std::pair<int, QString>> textLines = linesOf(decodeTableText(bytes));
    // Chosen once from all lines before any is split, so that the columns mean the same
    // throughout.
    const QChar separator = separatorOf(textLines);
    QList<TableLine> lines;
    for (const auto &[number, text] : textLines) {
        // Blank lines are dropped after numbering, so messages still give the line as an editor
        // counts it.
        if (!text.trimmed().isEmpty())
            lines.append({number, cellsOf(text, separator, number)});
    }
    return lines;
}

bool BoardTable::givesNames() const
{
    return std::any_of(rows.begin(), rows.end(), [](const TableRow &row) {
        return row.name.has_value() && !row.name->isEmpty();
    });
}

BoardValueTexts BoardTable::texts() const
{
    BoardValueTexts texts;
    for (int row = 0; row < BoardShape::rows; ++row) {
        for (int value = 0; value < valueCells; ++value) {
            const QByteArray &text = rows[size_t(row)].values[size_t(value)];
            // tableValue fills a text to its full length even for a blank cell, so an empty text
            // marks a row the table did not give; it goes to the board as blanks.
            texts[size_t(BoardShape::valueIndex(row, value))] =
                text.isEmpty() ? QByteArray(BoardShape::positionsPerValue, ' ') : text;
        }
    }
    return texts;
}

QString quotedCell(const QString &cell)
{
    constexpr qsizetype shownLength = 20;
    QString shown;
    // The cut is made before the escapes, so the result may be longer than 20 characters. Control
    // characters and the byte-order mark are spelled out, as they would be invisible in a message:
    // a tab shows as \x09.
    for (const QChar c : cell.left(shownLength)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else if (c.unicode() == 0xFEFF)
            shown += QStringLiteral("U+FEFF");
        else
            shown += c;
    }
    if (cell.size() > shownLength)
        shown += u'…';
    return u'"' + shown + u'"';
}

// Returns a text of exactly positionsPerValue characters, right-justified, with the marks left
// out. With seven positions and two places, "12,5" splits into "12" and "5", gains one zero and
// becomes "   1250"; without places it becomes "    125".
QByteArray tableValue(const QString &cell, std::optional<int> places)
{
    const QString value = cell.trimmed();
    // Blank stays blank even when places are given; no zeros are added to it.
    if (value.isEmpty())
        return QByteArray(BoardShape::positionsPerValue, ' ');
    if (!looksLikeValue(value))
        refuse(notAValue(cell));
    QString digits = value;
    QString fraction;
    const bool marked = value.contains(u'.') || value.contains(u',');
    if (marked) {
        // Blanks are kept as positions in a value without marks, but together with marks they are
        // refused.
        const auto split = value.contains(u' ') ? std::nullopt : splitMarks(value);
        if (!split)
            refuse(notAValue(cell));
        digits = split->first + split->second;
        fraction = split->second;
    }
    if (places) {
        // Extra digits are refused, not rounded: with two places "1.255" does not pass.
        if (fraction.size() > *places)
            refuse(QStringLiteral("%1 has %2 digits after the decimal mark; --places gives %3")
                       .arg(quotedCell(cell))
                       .arg(fraction.size())
                       .arg(*places));
        digits += QString(*places - fraction.size(), u'0');
    }
    // Measured after the zeros are added, so with seven positions and two places "123456" is too
    // long.
    if (digits.size() > BoardShape::positionsPerValue)
        refuse(notAValue(cell));
    return digits.toLatin1().rightJustified(BoardShape::positionsPerValue, ' ');
}

QString decodeTableText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Notepad's "Unicode": UTF-16 after its byte-order mark.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Asked after the text is built, as the decoder finds errors while it converts. One bad
    // sequence sends the whole input to Windows-1254: there Ş is the single byte 0xDE, which is
    // not valid UTF-8 before a semicolon.
    if (utf8.hasError())
        return fromWindows1254(bytes);
    // Left in place, the mark would stick to the first cell, and a column name there would no
    // longer match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

BoardTable readBoardTable(QByteArrayView bytes, const TableOptions &options)
{
    const QList<TableLine> split = tableLines(bytes);
    const std::vector<Line> lines(split.begin(), split.end());
    if (!options.columns.isEmpty()) {
        const auto [shape, first] = chosenColumns(lines, options.columns);
        return readRows(lines, first, shape, options);
    }
    // Two columns unless a data line names its row; then the header is looked for again, as the
    // value cells are others.
    for (const int columns : {valueCells, valueCells + 1}) {
        const Shape shape = shapeOf(columns);
        const std::optional<size_t> header = headerOf(lines, shape);
        const size_t first = header ? *header + 1 : 0;
        // A first cell with something other than a number names its row: "USD;1;2" fails the
        // two-column pass here and is read with three. "12;1;2" stays at two columns, and readRows
        // then refuses its third cell.
        const bool named =
            std::any_of(lines.begin() + qsizetype(first), lines.end(), [](const Line &line) {
                const QString name = line.cells.value(0);
                return !name.isEmpty() && !looksLikeValue(name);
            });
        // The second pass returns in any case, whatever named says.
        if (named && columns == valueCells)
            continue;
        return readRows(lines, first, shape, options);
    }
    return {};
}

// Compares by position and does not reorder: the name in table row 1 must equal the first name of
// the file, letter case included. Where the names file is shorter the expected name is empty, so a
// named row there is refused.
void checkRowNames(const BoardTable &table, const QStringList &namesFileNames)
{
    for (int row = 0; row < BoardShape::rows; ++row) {
        const TableRow &tableRow = table.rows[size_t(row)];
        // An empty name cell, as a blank row of a padded export has, names nothing.
        if (!tableRow.name || tableRow.name->isEmpty())
            continue;
        const QString &given = *tableRow.name;
        const QString expected = namesFileNames.value(row).trimmed();
        // The two names go in through one arg call, so a "%4" inside the first is not replaced by
        // the second.
        if (given != expected)
            refuse(QStringLiteral("line %1: the table names row %2 %3, isimler.txt names it %4")
                       .arg(tableRow.line)
                       .arg(row + 1)
                       .arg(quotedCell(given), quotedCell(expected)));
    }
}
