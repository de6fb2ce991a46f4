#pragma once

#include "boardshape.h"
#include "sendoptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The row names of the names file in the current folder, as the main window shows them. Throws
// TableRefused when there is none.
QStringList namesFileNames();

// Input that is not sent: too large, empty, or still being written.
class InputRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A watched file whose last line has no line end yet.
class InputIncomplete : public InputRefused
{
public:
    using InputRefused::InputRefused;
};

// The most the tool reads: a ten-row board is under a kilobyte.
constexpr qsizetype largestInput = qsizetype(1) << 20;

// The board a send takes and, for a table, how many rows it gave.
struct BoardReading {
    BoardValueTexts texts;
    std::optional<int> tableRows;
};

// The board a send takes, read afresh for every send: a board file by the main window's rules
// ("AC"), or a table, checked against the names file of the current folder where it names its
// rows. What FILE is comes from its name or the options, else from its content. standardInput
// stands for FILE "-". With watching, a file whose last line has no line end is not taken
// (InputIncomplete). Throws IoFailure for a file that cannot be read, InputRefused and
// TableRefused.
BoardReading readBoard(const SendOptions &options, const QByteArray &standardInput);

// The bytes of a board file by its content, when every line of its text holds nothing but digits
// and blanks; nothing when it is a table.
std::optional<QByteArray> boardFileText(QByteArrayView bytes);

// Every byte of a file, read by the text files' own calls so that a failure has their message;
// refused once it passes largestInput.
QByteArray readWholeFile(const QString &path);

// The ten frames of a board, one a line, each byte as two lower-case hexadecimal digits with a
// blank between bytes.
QByteArray frameListing(const BoardValueTexts &texts);
