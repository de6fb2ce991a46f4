#pragma once

#include "boardshape.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// What the send log records of one send attempt.
struct SendLogEntry {
    QDateTime time;
    // The port number's name and its device ("com3 /dev/ttyUSB0"), or the device alone.
    QString port;
    // The file the board came from, and for a bulletin its date and number.
    QString source;
    // The values as sent; none when the board could not be read.
    std::optional<BoardValueTexts> texts;
    // "sent", "cut short", or the failure's message.
    QString outcome;
};

// Local time with its offset from UTC, to the second: "2026-12-31T15:45:02+03:00".
QString localTimeStamp(const QDateTime &time);

// The entry's line, ending in a line end: the time, the port, the source, the twenty values
// separated by "|" and the outcome, separated by tabs. Control characters in the texts become
// blanks, so that an entry is always one line.
QByteArray sendLogLine(const SendLogEntry &entry);

// A log that cannot be written; the message names the file and the system's reason.
class SendLogFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Appends the line to the file, creating it when it is missing, with a single write on a file
// opened for appending only, so that lines of programs logging at once never mix and a kill
// leaves no part of a line. Throws SendLogFailure.
void appendToLog(const QString &path, const QByteArray &line);
