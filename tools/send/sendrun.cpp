#include "sendrun.h"

#include "adapterports.h"
#include "boardsend.h"
#include "boardsource.h"
#include "ecomport.h"
#include "portnaming.h"
#include "precisepause.h"
#include "ratessource.h"
#include "sendlog.h"
#include "sendschedule.h"
#include "serialline.h"
#include "settingsfile.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace
{

// How often a watched file is looked at; a stop wakes the wait between looks at once.
constexpr std::chrono::milliseconds pollTime{50};

LinkSettings linkSettings(const SendOptions &options)
{
    LinkSettings settings;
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

BoardValueTexts readSendBoard(const SendOptions &options, const QByteArray &standardInput,
                              SendLogEntry &entry)
{
    if (options.rates) {
        RatesBoard board = readRatesBoard(options, standardInput, QDate::currentDate());
        entry.source = board.source;
        return board.texts;
    }
    return readBoard(options, standardInput);
}

// One send, from reading the board to letting the port go, with what the log records of it.
SendStatus attemptSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                       const SendOutput &output, BoardLine &line, SendLogEntry &entry)
{
    int shownRow = 0;
    const auto endProgress = [&output, &shownRow] {
        if (shownRow != 0)
            output.progress({});
    };
    try {
        const BoardValueTexts texts = readSendBoard(options, standardInput, entry);
        if (options.frames) {
            output.print(frameListing(texts));
            return sent;
        }
        entry.texts = texts;
        const LinkSettings settings = linkSettings(options);
        if (options.device.isEmpty())
            numberPorts(output);
        entry.port = portDescription(options, settings);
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
        entry.outcome = failureText(QString::fromStdString(failure.what()));
        output.failure(entry.outcome);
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
        entry.outcome = failureText(QString::fromStdString(failure.what()));
        output.failure(entry.outcome);
        return refused;
    }
}

SendStatus sendOnce(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                    const SendOutput &output, BoardLine &line)
{
    SendLogEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.source = options.fromStandardInput() ? QStringLiteral("standard input") : options.file;
    const SendStatus status = attemptSend(options, standardInput, stop, output, line, entry);
    if (entry.outcome.isEmpty())
        entry.outcome = status == cutShort ? QStringLiteral("cut short") : QStringLiteral("sent");
    logAttempt(options, entry, output);
    return status;
}

} // namespace

QString failureText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

SendStatus runSend(const SendOptions &options, const QByteArray &standardInput, ToolStop &stop,
                   const SendOutput &output)
{
    preparePausingThread();
    const std::unique_ptr<BoardLine> line =
        options.device.isEmpty() ? makeSerialLine() : makeDeviceLine(options.device);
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
            schedule.sendStarted(fileStamp(options.file), now);
            if (sendOnce(options, standardInput, stop, output, *line) == cutShort)
                return cutShort;
            continue;
        }
        stop.waitUntil(schedule.nextLook(now, pollTime));
    }
}
