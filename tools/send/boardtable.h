#pragma once

#include "boardshape.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A board as a spreadsheet exports it: one line per board row, top row first, each line two
// values or the row's name and two values.
struct BoardTable {
    BoardValueTexts texts;
    // The name each line gives its row, for rows 0 upward, where named says it gives one; rows
    // the table leaves out give none.
    QStringList names;
    QList<bool> named;
    // The line of the table each row came from (from 1); 0 for rows the table leaves out.
    QList<int> lines;

    bool givesNames() const;
};

// A table that is not sent; the message names the line and the cell.
class TableRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a table: cells separated by ";", a tab or ",", whichever of these in that order the first
// line holds; a cell may stand in double quotes, with "" for a quote inside. UTF-8 when the bytes
// are valid UTF-8, else Windows-1254. Empty lines are skipped, and so is a first line whose value
// cells are all words (a header). A value is up to seven digits and blanks, right-aligned; an
// empty cell is a blank value. Fewer than ten rows leave the rest blank. Throws TableRefused.
BoardTable readBoardTable(QByteArrayView bytes);

// A line of a table that holds anything: its number in the file (from 1) and its cells.
struct TableLine {
    int number = 0;
    QStringList cells;
};

// The lines of a table split into cells as readBoardTable splits them (the encodings, the
// separator of the first line, the quotes, empty lines skipped), for other tables the tool
// reads. Throws TableRefused for a quote that is not closed.
QList<TableLine> tableLines(QByteArrayView bytes);

// The value text of a table cell: its digits and blanks right-aligned into seven positions, all
// blank for an empty cell; nothing for a cell that is no value.
std::optional<QByteArray> tableValue(const QString &cell);

// The names file's names, as the main window shows them, against the names the table gives:
// every row that has a name in the table must carry the same name there, blanks at either end
// aside, letter case counting. Throws TableRefused naming the first mismatch and both names.
void checkRowNames(const BoardTable &table, const QStringList &namesFileNames);
