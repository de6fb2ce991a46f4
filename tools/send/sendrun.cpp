#include "sendrun.h"

#include "boardsend.h"
#include "boardsource.h"
#include "ecomport.h"
#include "failuretext.h"
#include "precisepause.h"
#include "sendschedule.h"
#include "serialline.h"
#include "settingsfile.h"

#include <QDateTime>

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
        show(std::min(progress.rowsSent + 1, BoardShape::rows));
    };
    return report;
}

enum class Outcome { sent, refused, incomplete, portFailed, cutShort };

// One send, from reading the board to letting the port go.
Outcome sendOnce(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                 const SendOutput &output, BoardLine &line)
{
    int shownRow = 0;
    const auto endProgress = [&output, &shownRow] {
        if (shownRow != 0)
            output.progress({});
    };
    try {
        const BoardReading board = readBoard(options, standardInput);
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
        const LinkSettings settings = linkSettings(options);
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
        output.failure(failureText(QString::fromStdString(failure.what())));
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
        output.failure(failureText(QString::fromStdString(failure.what())));
        return Outcome::refused;
    }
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
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
               .arg(minutes / 60, 2, 10, QChar(u'0'))
               .arg(minutes % 60, 2, 10, QChar(u'0'));
}

SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output)
{
    preparePausingThread();
    const std::unique_ptr<BoardLine> line = makeSerialLine();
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
