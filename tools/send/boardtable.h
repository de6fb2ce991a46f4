#pragma once

#include "boardshape.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// One board row as a table line gives it.
struct TableRow {
    // Each value's seven positions, all blank for an empty cell or a row the table leaves out.
    std::array<QByteArray, BoardShape::valuesPerRow> values;
    // The row's name, where the table has a column of names.
    std::optional<QString> name;
    // The line of the table the row came from (from 1); 0 for a row the table leaves out.
    int line = 0;
};

// A board as a spreadsheet exports it: one line per board row, top row first.
struct BoardTable {
    std::array<TableRow, BoardShape::rows> rows;
    // How many rows the table gives; the others are blank.
    int rowCount = 0;

    // Whether any row has a name that is not empty.
    bool givesNames() const;
    BoardValueTexts texts() const;
};

// What the command line says of a table.
struct TableOptions {
    // The digits after the decimal mark the board shows: none given (as the sheet shows them),
    // one for every row or one per row.
    std::vector<int> places;
    // The header texts of the columns to take: the name's and the two values', or only the two
    // values'. Empty: the table's own shape.
    QStringList columns;
};

// A table that is not sent; the message names the line and the cell.
class TableRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a table: cells separated by ";", a tab or ",", whichever of these in that order the first
// line holding one has; a cell may stand in double quotes, with "" for a quote inside. UTF-16
// after its byte-order mark, UTF-8 when the bytes are valid UTF-8, else Windows-1254; CR LF, LF
// or a lone CR ends a line. Three columns when any data line names its row (a first cell that is
// no value), else two; empty cells beyond them are padding. Title lines above a header (the first
// line, before any value holds a digit, whose value cells all hold a letter) are skipped. Values
// are read by tableValue. Throws TableRefused.
BoardTable readBoardTable(QByteArrayView bytes, const TableOptions &options = {});

// The value text of a table cell, its digits and blanks right-aligned into seven positions, all
// blank for an empty cell. Marks as a sheet shows a number ("2.954,30", "34.4820") are dropped:
// where both "." and "," stand the last is the decimal mark, a mark that stands twice or more
// separates thousands, a lone one is the decimal mark. With places, a value with fewer digits
// after its decimal mark gets zeros. Throws TableRefused with what is wrong, without the line.
QByteArray tableValue(const QString &cell, std::optional<int> places = std::nullopt);

// A cell or name as a message quotes it: in double quotes, at most 20 characters and "…", each
// control character as \xNN and a byte-order mark as U+FEFF.
QString quotedCell(const QString &cell);

// The text of a table or names file: UTF-16 after its byte-order mark, else UTF-8 when valid
// (its byte-order mark dropped), else Windows-1254.
QString decodeTableText(QByteArrayView bytes);

// A line of a table that holds anything: its number in the file (from 1) and its cells.
struct TableLine {
    int number = 0;
    QStringList cells;
};

// The lines of a table split into cells as readBoardTable splits them (the encodings, the line
// ends, the separator, the quotes, empty lines skipped), for other tables the tool reads. Throws
// TableRefused for a quote that is not closed.
QList<TableLine> tableLines(QByteArrayView bytes);

// The names file's names, as the main window shows them, against the names the table gives:
// every row that has a name in the table (an empty name cell gives none) must carry the same name
// there, blanks at either end aside, letter case counting. Throws TableRefused naming the first
// mismatch and both names.
void checkRowNames(const BoardTable &table, const QStringList &namesFileNames);
