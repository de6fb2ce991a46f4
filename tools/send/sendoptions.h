#pragma once

#include "boardshape.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

// What the command line asks of ledboard-send.
struct SendOptions {
    // The board file or table, or with rates the bulletin; "-" for standard input.
    QString file;
    // FILE is a bank's daily bulletin, which the rules file turns into a board; the keep file,
    // a board file or table, fills the rows the rules leave out.
    bool rates = false;
    QString rules;
    QString keep;
    // A bulletin dated more days than this before today is not sent.
    qint32 maxAgeDays = 4;
    // A line for each send attempt is appended to it; none when empty.
    QString log;
    // The device sent to instead of a port number's; empty for the port number's.
    QString device;
    // Read FILE as a table (.csv, .tsv, --csv) or as a board file (.led, --board); neither: as
    // its content shows.
    bool table = false;
    bool board = false;
    // Send an empty input as a blank board.
    bool allowEmpty = false;
    // The table's digits after the decimal mark and the columns to take.
    std::vector<int> places;
    QStringList columns;
    // Given on the command line; otherwise from the settings file.
    std::optional<qint32> portNumber;
    std::optional<qint32> delay;
    bool quiet = false;
    // Print the frames and send nothing.
    bool frames = false;
    bool watch = false;
    std::optional<std::chrono::milliseconds> every;
    // Only the help text, or only the version, is asked for.
    bool help = false;
    bool version = false;

    bool fromStandardInput() const { return file == QLatin1String("-"); }
    bool repeats() const { return watch || every.has_value(); }
};

// A command line that cannot be followed; its message says why.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The command line without the program's name. Throws UsageError.
SendOptions parseSendOptions(const QStringList &arguments);

// The help text, ending in a line end.
QString sendUsage();
// "ledboard-send VERSION" and a line end.
QString sendVersion();

// The highest --port and --delay taken: the setup window's limit for the delay; a port number
// beyond any the system names is no use.
constexpr qint32 highestPortNumber = 255;
constexpr qint32 highestDelay = 20;
// Ten years: a bulletin older than that is no rate anyone posts.
constexpr qint32 highestMaxAgeDays = 3650;
