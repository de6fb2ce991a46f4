#include "boardtable.h"

#include "windows1254.h"

#include <QStringDecoder>

namespace
{

[[noreturn]] void refuse(const QString &message)
{
    throw TableRefused(message.toStdString());
}

QString decodeTable(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return fromWindows1254(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QChar separatorOf(const QString &firstLine)
{
    for (const QChar separator : {u';', u'\t', u','}) {
        if (firstLine.contains(separator))
            return separator;
    }
    // A line of one cell is refused as such further on.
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
        while (start < line.size() && line[start] == u' ')
            ++start;
        if (start < line.size() && line[start] == u'"') {
            qsizetype i = start + 1;
            for (;; ++i) {
                if (i >= line.size())
                    refuse(QStringLiteral("line %1, cell %2: the quote is not closed")
                               .arg(lineNumber)
                               .arg(cells.size() + 1));
                if (line[i] != u'"') {
                    cell += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == u'"') {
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
                refuse(QStringLiteral("line %1, cell %2: text follows the closing quote")
                           .arg(lineNumber)
                           .arg(cells.size() + 1));
        } else {
            at = line.indexOf(separator, at);
            if (at < 0)
                at = line.size();
            cell = line.mid(start, at - start);
        }
        cells.append(cell);
        if (at >= line.size())
            return cells;
        ++at;
    }
}

bool isHeader(const QStringList &cells)
{
    for (qsizetype i = cells.size() - BoardShape::valuesPerRow; i < cells.size(); ++i) {
        if (cells[i].trimmed().isEmpty() || tableValue(cells[i]))
            return false;
    }
    return true;
}

} // namespace

QList<TableLine> tableLines(QByteArrayView bytes)
{
    const QStringList lines = decodeTable(bytes).split(u'\n');
    QList<TableLine> split;
    std::optional<QChar> separator;
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (!separator)
            separator = separatorOf(line);
        split.append({index + 1, cellsOf(line, *separator, index + 1)});
    }
    return split;
}

bool BoardTable::givesNames() const
{
    return named.contains(true);
}

std::optional<QByteArray> tableValue(const QString &cell)
{
    const QString value = cell.trimmed();
    if (value.size() > BoardShape::positionsPerValue)
        return std::nullopt;
    for (const QChar c : value) {
        if (c != u' ' && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
    }
    return value.toLatin1().rightJustified(BoardShape::positionsPerValue, ' ');
}

BoardTable readBoardTable(QByteArrayView bytes)
{
    const QStringList lines = decodeTable(bytes).split(u'\n');
    BoardTable table;
    table.texts.fill(QByteArray(BoardShape::positionsPerValue, ' '));
    for (int row = 0; row < BoardShape::rows; ++row) {
        table.names.append(QString());
        table.named.append(false);
        table.lines.append(0);
    }
    std::optional<QChar> separator;
    int row = 0;
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int lineNumber = index + 1;
        const bool first = !separator;
        if (first)
            separator = separatorOf(line);
        const QStringList cells = cellsOf(line, *separator, lineNumber);
        const qsizetype valueCells = BoardShape::valuesPerRow;
        if (cells.size() != valueCells && cells.size() != valueCells + 1)
            refuse(QStringLiteral("line %1: %2 cells; a row is two values, or its name and two "
                                  "values")
                       .arg(lineNumber)
                       .arg(cells.size()));
        if (first && isHeader(cells))
            continue;
        if (row == BoardShape::rows)
            refuse(QStringLiteral("line %1: more than %2 rows").arg(lineNumber).arg(row));
        const qsizetype firstValue = cells.size() - valueCells;
        for (int value = 0; value < valueCells; ++value) {
            const QString &cell = cells[firstValue + value];
            const std::optional<QByteArray> text = tableValue(cell);
            if (!text)
                refuse(QStringLiteral("line %1, cell %2: \"%3\" is not a value of up to %4 digits")
                           .arg(lineNumber)
                           .arg(firstValue + value + 1)
                           .arg(cell)
                           .arg(BoardShape::positionsPerValue));
            table.texts[BoardShape::valueIndex(row, value)] = *text;
        }
        if (firstValue > 0) {
            table.names[row] = cells.front().trimmed();
            table.named[row] = true;
        }
        table.lines[row] = lineNumber;
        ++row;
    }
    return table;
}

void checkRowNames(const BoardTable &table, const QStringList &namesFileNames)
{
    for (int row = 0; row < BoardShape::rows; ++row) {
        if (!table.named.value(row))
            continue;
        const QString &given = table.names.value(row);
        const QString expected = namesFileNames.value(row).trimmed();
        if (given != expected)
            refuse(QStringLiteral("line %1: the table names row %2 \"%3\", isimler.txt names it "
                                  "\"%4\"")
                       .arg(table.lines.value(row))
                       .arg(row + 1)
                       .arg(given, expected));
    }
}
