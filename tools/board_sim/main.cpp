#include "portlink.h"
#include "signalwatcher.h"
#include "simline.h"
#include "simoptions.h"
#include "simsession.h"

#include <QApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace
{

// The command line as QCoreApplication would give it, read before one exists: the options decide
// whether a display is needed at all.
QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

bool hasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
}

// Without a window the program must run where no display exists, so only the window mode makes
// a QApplication.
std::unique_ptr<QCoreApplication> makeApplication(bool windowed, int &argc, char *argv[])
{
    if (windowed)
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The simulator's own pseudo-terminal, or the serial device it is to watch.
std::unique_ptr<SimLine> openLine(const SimOptions &options)
{
    return options.device.isEmpty() ? SimLine::openPseudoTerminal()
                                    : SimLine::openDevice(options.device);
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, the version and a wrong argument end the program the same with or without a display.
    const SimCommandLine commandLine = parseSimOptions(argumentList(argc, argv));
    if (!commandLine.help.isEmpty())
        std::fputs(commandLine.help.toLocal8Bit().constData(), stdout);
    if (!commandLine.message.isEmpty())
        fail(*commandLine.exitStatus, commandLine.message.toStdString());
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const SimOptions &options = commandLine.options;

    const bool windowed = !options.headless;
    if (windowed && !hasDisplay())
        return fail(1, "no display to show the board on (set DISPLAY, or use --headless)");
    const std::unique_ptr<QCoreApplication> application = makeApplication(windowed, argc, argv);
    // ledboard's name, with no organisation, gives ledboard's own configuration folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));

    // A reader that goes away must not kill the program before it removes its link.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before the link so that it outlives it: a signal during clean-up is still caught.
    SignalWatcher signalWatcher({SIGINT, SIGTERM, SIGHUP});

    std::unique_ptr<SimLine> line;
    std::unique_ptr<PortLink> portLink;
    try {
        line = openLine(options);
        if (!options.linkName.isEmpty())
            portLink = std::make_unique<PortLink>(options.linkName, line->devicePath());
    } catch (const std::runtime_error &failure) {
        return fail(1, failure.what());
    }

    SimSession session(*line, options);
    QObject::connect(&signalWatcher, &SignalWatcher::caught, application.get(),
                     [&session] { session.endNow(); });
    return session.run();
}
