#include "sendrun.h"

#include "adapterports.h"
#include "boardsend.h"
#include "boardsource.h"
#include "ecomport.h"
#include "failuretext.h"
#include "portnaming.h"
#include "precisepause.h"
#include "ratessource.h"
#include "sendlog.h"
#include "sendschedule.h"
#include "serialline.h"
#include "settingsfile.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace
{

// How often a watched file is looked at; a stop wakes the wait between looks at once.
constexpr std::chrono::milliseconds pollTime{50};
// How long a watched file may stay without its last line end before it is reported.
constexpr std::chrono::seconds incompleteReportTime{10};

LinkSettings linkSettings(const SendOptions &options)
{
    LinkSettings settings;
    if (!options.portNumber || !options.delay)
        readSettingsFile(settingsFileName, settings);
    if (options.portNumber)
        settings.portNumber = *options.portNumber;
    if (options.delay)
        settings.delay = *options.delay;
    else if (settings.delay < 0 || settings.delay > highestDelay)
        // The setup window offers no more; beyond it a send would hold the port for ages.
        throw InputRefused(QStringLiteral("tarvsetup.txt gives the delay %1; the delay is a "
                                          "whole number from 0 to %2")
                               .arg(settings.delay)
                               .arg(highestDelay)
                               .toStdString());
    return settings;
}

SendReport progressReport(const SendOutput &output, int &shownRow)
{
    SendReport report;
    if (!output.progress)
        return report;
    // The callbacks keep references to output and shownRow, so both must outlive the report.
    const auto show = [&output, &shownRow](int row) {
        if (row == shownRow)
            return;
        shownRow = row;
        output.progress(QStringLiteral("satır %1 / %2").arg(row).arg(BoardShape::rows));
    };
    report.opened = [show] {
        show(1);
    };
    report.progress = [show](const SendProgress &progress) {
        // Shows the row under way, not the rows done: 0 sent gives row 1, already shown on opening
        // and so skipped. The cap keeps the count from passing the last row once all are sent.
        show(std::min(progress.rowsSent + 1, BoardShape::rows));
    };
    return report;
}

enum class Outcome { sent, refused, incomplete, portFailed, cutShort };

// Gives the adapters plugged in the numbers the window program gives them, so that a port
// number reaches the same adapter where the window never ran. A link that cannot be made is
// told, and the send goes on to whatever the number reaches.
void numberPorts(const SendOutput &output)
{
    try {
        numberAdapters();
    } catch (const std::runtime_error &failure) {
        output.failure(failureText(QString::fromStdString(failure.what())));
    }
}

QString portDescription(const SendOptions &options, const LinkSettings &settings)
{
    if (!options.device.isEmpty())
        return options.device;
    const QString name = portNameFor(settings.portNumber);
    const QString path = devicePathFor(name);
    // A link in the ports folder is told by the device it leads to, which is what the user
    // plugged in.
    const QFileInfo link(path);
    const QString device = link.isSymLink() ? link.canonicalFilePath() : QString();
    return name + u' ' + (device.isEmpty() ? path : device);
}

// Appends the attempt to the log; a log that cannot be written is told and the sends go on.
void logAttempt(const SendOptions &options, SendLogEntry &entry, const SendOutput &output)
{
    if (options.log.isEmpty() || options.frames)
        return;
    if (entry.port.isEmpty()) {
        try {
            entry.port = portDescription(options, linkSettings(options));
        } catch (const std::exception &) {
            entry.port = QStringLiteral("-");
        }
    }
    try {
        appendToLog(options.log, sendLogLine(entry));
    } catch (const SendLogFailure &failure) {
        output.failure(failureText(QString::fromStdString(failure.what())));
    }
}

BoardReading readSendBoard(const SendOptions &options, const QByteArray &standardInput,
                           SendLogEntry &entry)
{
    if (options.rates) {
        RatesBoard board = readRatesBoard(options, standardInput, QDate::currentDate());
        entry.source = board.source;
        return {board.texts, std::nullopt};
    }
    return readBoard(options, standardInput);
}

// One send, from reading the board to letting the port go, with what the log records of it.
Outcome attemptSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                    const SendOutput &output, BoardLine &line, SendLogEntry &entry)
{
    int shownRow = 0;
    const auto endProgress = [&output, &shownRow] {
        if (shownRow != 0)
            output.progress({});
    };
    try {
        const BoardReading board = readSendBoard(options, standardInput, entry);
        if (board.tableRows && *board.tableRows < BoardShape::rows && output.warning &&
            !options.quiet)
            output.warning(
                failureText(QStringLiteral("the table gives %1 of the %2 rows; the rest are sent "
                                           "blank")
                                .arg(*board.tableRows)
                                .arg(BoardShape::rows)));
        if (options.frames) {
            output.print(frameListing(board.texts));
            return Outcome::sent;
        }
        entry.texts = board.texts;
        const LinkSettings settings = linkSettings(options);
        if (options.device.isEmpty())
            numberPorts(output);
        entry.port = portDescription(options, settings);
        if (stop.requested())
            return Outcome::cutShort;
        const SendOutput shown = options.quiet ? SendOutput{} : output;
        const bool completed =
            sendBoard(line, settings, board.texts, progressReport(shown, shownRow), &stop);
        endProgress();
        return completed ? Outcome::sent : Outcome::cutShort;
    } catch (const InputIncomplete &) {
        return Outcome::incomplete;
    } catch (const EComPort &failure) {
        endProgress();
        entry.outcome = failureText(QString::fromStdString(failure.what()));
        output.failure(entry.outcome);
        // A failed send leaves the port open; the tool lets it go at once, so that the window
        // program, or the next send, can have it.
        try {
            line.close();
        } catch (const EComPort &closing) {
            output.failure(failureText(QString::fromStdString(closing.what())));
        }
        return Outcome::portFailed;
    } catch (const std::exception &failure) {
        endProgress();
        entry.outcome = failureText(QString::fromStdString(failure.what()));
        output.failure(entry.outcome);
        return Outcome::refused;
    }
}

// One send attempt, and its line in the log. A watched file still being written is no attempt.
Outcome sendOnce(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                 const SendOutput &output, BoardLine &line)
{
    SendLogEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.source = options.fromStandardInput() ? QStringLiteral("standard input") : options.file;
    const Outcome outcome = attemptSend(options, standardInput, stop, output, line, entry);
    if (outcome == Outcome::incomplete)
        return outcome;
    if (entry.outcome.isEmpty())
        entry.outcome =
            outcome == Outcome::cutShort ? QStringLiteral("cut short") : QStringLiteral("sent");
    logAttempt(options, entry, output);
    return outcome;
}

SendStatus statusOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::sent:
        return SendStatus::sent;
    case Outcome::portFailed:
        return SendStatus::portFailed;
    case Outcome::cutShort:
        return SendStatus::cutShort;
    case Outcome::refused:
    case Outcome::incomplete:
        break;
    }
    return SendStatus::refused;
}

} // namespace

QString messageTime()
{
    return localTimeStamp(QDateTime::currentDateTime());
}

SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output)
{
    preparePausingThread();
    const std::unique_ptr<BoardLine> line =
        options.device.isEmpty() ? makeSerialLine() : makeDeviceLine(options.device);
    if (!options.repeats())
        return statusOf(sendOnce(options, standardInput, stop, output, *line));

    SendSchedule schedule(options.watch, options.every);
    std::optional<SendSchedule::Time> incompleteSince;
    bool incompleteReported = false;
    for (;;) {
        const SendSchedule::Time now = SendSchedule::Clock::now();
        if (options.watch)
            schedule.fileSeen(fileStamp(options.file), now);
        if (stop.requested())
            return SendStatus::sent;
        if (incompleteSince && !incompleteReported &&
            now >= *incompleteSince + incompleteReportTime) {
            incompleteReported = true;
            output.failure(
                failureText(QStringLiteral("%1 has ended inside a line for %2 seconds; it is sent "
                                           "once its last line is complete")
                                .arg(options.file)
                                .arg(incompleteReportTime.count())));
        }
        if (schedule.due(now)) {
            schedule.sendStarted(fileStamp(options.file), now);
            const Outcome outcome = sendOnce(options, standardInput, stop, output, *line);
            if (outcome == Outcome::cutShort)
                return SendStatus::cutShort;
            if (outcome == Outcome::portFailed)
                schedule.sendFailed(SendSchedule::Clock::now());
            if (outcome != Outcome::incomplete) {
                incompleteSince.reset();
                incompleteReported = false;
            } else if (!incompleteSince) {
                incompleteSince = now;
            }
            continue;
        }
        stop.waitUntil(schedule.nextLook(now, pollTime));
    }
}
