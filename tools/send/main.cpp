#include "boardsource.h"
#include "console.h"
#include "failuretext.h"
#include "sendoptions.h"
#include "sendrun.h"
#include "stopsignals.h"

#include <QCoreApplication>

#include <stdexcept>

namespace
{

void writeError(const QString &text)
{
    Console::writeError(text);
}

int statusCode(SendStatus status)
{
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts, so that every thread leaves the signals to the stop.
    ToolStop stop;
    stopOnSignals(stop);
    Console::prepare();
    QCoreApplication application(argc, argv);
    // Names the configuration folder, where the window program's ports folder lives.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));

    SendOptions options;
    try {
        options = parseSendOptions(QCoreApplication::arguments().mid(1));
    } catch (const UsageError &failure) {
        writeError(QStringLiteral("ledboard-send: %1\nTry 'ledboard-send --help'.\n")
                       .arg(QString::fromStdString(failure.what())));
        return statusCode(SendStatus::refused);
    }
    // A tool that runs unattended for long tells when each thing happened.
    const bool stamped = options.repeats();
    const auto failure = [stamped](const QString &message) {
        writeError((stamped ? messageTime() + u' ' : QString()) +
                   QStringLiteral("ledboard-send: %1\n").arg(message));
    };
    if (options.help || options.version) {
        try {
            Console::writeOutput(options.help ? sendUsage() : sendVersion());
        } catch (const std::exception &writing) {
            failure(failureText(QString::fromLocal8Bit(writing.what())));
            return statusCode(SendStatus::refused);
        }
        return statusCode(SendStatus::sent);
    }

    SendOutput output;
    output.failure = failure;
    output.print = [](const QByteArray &listing) {
        Console::writeOutput(QString::fromLatin1(listing));
    };
    if (Console::errorIsTerminal()) {
        output.progress = [](const QString &line) {
            // Back to the line's start for the new text, which is never shorter than the last.
            writeError(line.isEmpty() ? QStringLiteral("\n") : u'\r' + line);
        };
        output.warning = [failure](const QString &message) {
            failure(QStringLiteral("warning: %1").arg(message));
        };
    }
    QByteArray standardInput;
    if (options.fromStandardInput()) {
        // Nothing is held yet: a signal while a writer keeps standard input open ends the tool.
        endAtOnceOnSignals(true);
        try {
            standardInput = Console::readStandardInput(largestInput);
        } catch (const std::exception &reading) {
            failure(failureText(QString::fromLocal8Bit(reading.what())));
            return statusCode(SendStatus::refused);
        }
        endAtOnceOnSignals(false);
    }
    const SendStatus status = runSend(options, standardInput, stop, output);
    stopSignalsDone();
    return statusCode(status);
}
