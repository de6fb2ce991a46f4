/*
 * Carries out what the command line asked, as one send or as a loop of them over a single line
 * object. Each send reads the board afresh, then either prints its frames or settles the link
 * settings and hands the rows to sendBoard, and failures become messages and a status. In the loop
 * the schedule decides when the next send starts, and a failed send does not end it. The stop is
 * checked between sends and before the port work, and is also passed into sendBoard.
 */
#include "sendrun.h"

#include "boardsend.h"
#include "boardsource.h"
#include "ecomport.h"
#include "precisepause.h"
#include "sendschedule.h"
#include "serialline.h"
#include "settingsfile.h"

#include <algorithm>
#include <chrono>

namespace
{

// How often a watched file is looked at; a stop wakes the wait between looks at once.
constexpr std::chrono::milliseconds pollTime{50};

LinkSettings linkSettings(const SendOptions &options)
{
    LinkSettings settings;
    // The settings file is read only when an option is missing. Options are applied after it, so
    // they win over its values.
    if (!options.portNumber || !options.delay)
        readSettingsFile(settingsFileName, settings);
    if (options.portNumber)
        settings.portNumber = *options.portNumber;
    if (options.delay)
        settings.delay = *options.delay;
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

// One send, from reading the board to letting the port go.
SendStatus sendOnce(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                    const SendOutput &output, BoardLine &line)
{
    int shownRow = 0;
    // shownRow leaves 0 only through a progress callback, so an unset progress function is never
    // called here.
    const auto endProgress = [&output, &shownRow] {
        if (shownRow != 0)
            output.progress({});
    };
    try {
        const BoardValueTexts texts = readBoard(options, standardInput);
        if (options.frames) {
            output.print(frameListing(texts));
            return sent;
        }
        const LinkSettings settings = linkSettings(options);
        if (stop.requested())
            return cutShort;
        const RowTexts rowTexts = [&texts](int row) {
            QByteArrayList values;
            for (int value = 0; value < BoardShape::valuesPerRow; ++value)
                values.append(texts[BoardShape::valueIndex(row, value)]);
            return values;
        };
        const SendOutput shown = options.quiet ? SendOutput{} : output;
        const bool completed =
            sendBoard(line, settings, rowTexts, progressReport(shown, shownRow), &stop);
        endProgress();
        return completed ? sent : cutShort;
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
        return portFailed;
    } catch (const std::exception &failure) {
        endProgress();
        output.failure(failureText(QString::fromStdString(failure.what())));
        return refused;
    }
}

} // namespace

QString failureText(const QString &message)
{
    // "Failed" gains a full stop because "d" sorts after "."; a message ending in ")" or "." stays
    // as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output)
{
    preparePausingThread();
    const std::unique_ptr<BoardLine> line = makeSerialLine();
    if (!options.repeats())
        return sendOnce(options, standardInput, stop, output, *line);

    SendSchedule schedule(options.watch, options.every);
    for (;;) {
        const SendSchedule::Time now = SendSchedule::Clock::now();
        if (options.watch)
            schedule.fileSeen(fileStamp(options.file), now);
        if (stop.requested())
            return sent;
        if (schedule.due(now)) {
            // The stamp is taken before the board is read, so a change during the send differs
            // from it and is noticed later.
            schedule.sendStarted(fileStamp(options.file), now);
            if (sendOnce(options, standardInput, stop, output, *line) == cutShort)
                return cutShort;
            continue;
        }
        stop.waitUntil(schedule.nextLook(now, pollTime));
    }
}
