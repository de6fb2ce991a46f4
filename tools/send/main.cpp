#include "console.h"
#include "sendoptions.h"
#include "sendrun.h"
#include "stopsignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

void writeError(const QString &text)
{
    Console::writeError(text);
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
        return refused;
    }
    if (options.help) {
        Console::writeOutput(sendUsage());
        return sent;
    }

    SendOutput output;
    output.failure = [](const QString &message) {
        writeError(QStringLiteral("ledboard-send: %1\n").arg(message));
    };
    output.print = [](const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
    if (Console::errorIsTerminal()) {
        output.progress = [](const QString &line) {
            // Back to the line's start for the new text, which is never shorter than the last.
            writeError(line.isEmpty() ? QStringLiteral("\n") : u'\r' + line);
        };
    }
    const QByteArray standardInput =
        options.fromStandardInput() ? Console::readStandardInput() : QByteArray();
    const SendStatus status = runSend(options, standardInput, stop, output);
    stopSignalsDone();
    return status;
}
