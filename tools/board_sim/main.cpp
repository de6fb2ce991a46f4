#include "portlink.h"
#include "signalwatcher.h"
#include "simline.h"
#include "simoptions.h"
#include "simsession.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace
{

bool hasOption(int argc, char *argv[], std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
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
    const bool windowed = !hasOption(argc, argv, {"--headless", "-h", "--help"});
    if (windowed && !hasDisplay())
        return fail(1, "no display to show the board on (set DISPLAY, or use --headless)");
    const std::unique_ptr<QCoreApplication> application = makeApplication(windowed, argc, argv);
    // ledboard's name, with no organisation, gives ledboard's own configuration folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));

    const SimCommandLine commandLine = parseSimOptions(QCoreApplication::arguments());
    if (!commandLine.help.isEmpty())
        std::fputs(commandLine.help.toLocal8Bit().constData(), stdout);
    if (!commandLine.message.isEmpty())
        fail(*commandLine.exitStatus, commandLine.message.toStdString());
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const SimOptions &options = commandLine.options;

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
