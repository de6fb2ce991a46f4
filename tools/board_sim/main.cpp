#include "boardwindow.h"
#include "framedecoder.h"
#include "portlink.h"
#include "signalwatcher.h"
#include "simline.h"
#include "simreport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace
{

const char description[] = R"(Shows what an LED board would show of what ledboard sends.

It opens a pseudo-terminal (or, with --device, watches an existing serial line, reading only) and
prints the device path alone on the first line of standard output once it is ready to receive.
With --link comN it also places the link comN to that path in ledboard's ports folder
($XDG_CONFIG_HOME/ledboard/ports, by default ~/.config/ledboard/ports), so ledboard with port
number N sends to it; the link is removed at exit.

Without --headless it shows the board in a window. With --headless it prints, after the path,
one line per frame as the frame ends, and one summary line at exit:

  frame 03 "   1234" "0000005"
  malformed <reason> <bytes> "<first 64 bytes as received>"
  summary bytes=190 frames=10 malformed=0 skipped=0 byte_gap_min_ms=2.013
      byte_gap_median_ms=2.051 frame_gap_min_ms=12.104 frame_gap_median_ms=12.200

(the summary is one line). In a frame line, the row code and the two seven-character value
texts with "/" shown as a blank. Texts are quoted: printable ASCII as it is, " and \ with a
backslash before them, any other byte as \xHH. Malformed reasons: lead-in (bytes ending in 0x0A
with no 0x0D 0x0B before them), row-code (not "0" and a digit), length (not 19 bytes, or cut off
by the next lead-in). Summary: bytes received; good frames; malformed frames; bytes skipped
outside frames; shortest and median gap between consecutive bytes and from a frame's closing
0x0A to the next frame's 0x0D, in milliseconds with three decimals, "-" while there is none. The
median is taken over the most recent 65536 gaps. Every line is flushed as it is printed.

The program ends, printing the summary, on SIGINT, SIGTERM or SIGHUP, after --frames frames, or
after --idle-exit milliseconds without a byte. Exit status: 0, or 1 when the line cannot be opened
or is lost, 2 for wrong arguments.)";

void printLine(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(int status, const std::string &message)
{
    std::fprintf(stderr, "ledboard-sim: %s\n", message.c_str());
    return status;
}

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

std::optional<int> positive(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a window the program must run where no display exists, so only the window mode
    // makes a QApplication.
    const bool windowed = !hasOption(argc, argv, {"--headless", "-h", "--help", "--help-all"});
    std::unique_ptr<QCoreApplication> application;
    if (windowed)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    // ledboard's name, with no organisation, gives ledboard's own configuration folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Print the frames instead of a window."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Link the port name <comN> to the line."),
                                  QStringLiteral("comN"));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Watch the serial device <path>."),
                                    QStringLiteral("path"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("End after <n> frames, good or malformed."),
                                    QStringLiteral("n"));
    const QCommandLineOption idleExit(
        QStringLiteral("idle-exit"),
        QStringLiteral("End when <ms> milliseconds pass without a byte, counted from the first."),
        QStringLiteral("ms"));
    parser.addOptions({help, headless, link, device, frames, idleExit});
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(2, parser.errorText().toStdString());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(2, "unexpected argument " + parser.positionalArguments().first().toStdString());
    const QString linkName = parser.value(link);
    if (parser.isSet(link) && !PortLink::isPortName(linkName))
        return fail(2, "--link takes a port name such as com1");
    if (parser.isSet(link) && parser.isSet(device))
        return fail(2, "--link works with the simulator's own line only, not with --device");
    std::optional<int> frameLimit;
    if (parser.isSet(frames) && !(frameLimit = positive(parser.value(frames))))
        return fail(2, "--frames takes a number from 1 upward");
    std::optional<int> idleLimit;
    if (parser.isSet(idleExit) && !(idleLimit = positive(parser.value(idleExit))))
        return fail(2, "--idle-exit takes milliseconds from 1 upward");

    // A reader that goes away must not kill the program before it removes its link.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before the link so that it outlives it: a signal during clean-up is still caught.
    SignalWatcher signalWatcher({SIGINT, SIGTERM, SIGHUP});
    QObject::connect(&signalWatcher, &SignalWatcher::caught, application.get(),
                     [] { QCoreApplication::exit(0); });

    std::unique_ptr<SimLine> line;
    std::unique_ptr<PortLink> portLink;
    try {
        line = parser.isSet(device) ? SimLine::openDevice(parser.value(device))
                                    : SimLine::openPseudoTerminal();
        if (parser.isSet(link))
            portLink = std::make_unique<PortLink>(linkName, line->devicePath());
        line->start();
    } catch (const std::runtime_error &failure) {
        return fail(1, failure.what());
    }

    FrameDecoder decoder;
    std::unique_ptr<BoardWindow> window;
    QTimer idleTimer;
    idleTimer.setSingleShot(true);
    if (idleLimit) {
        idleTimer.setInterval(*idleLimit);
        QObject::connect(&idleTimer, &QTimer::timeout, application.get(),
                         [] { QCoreApplication::exit(0); });
    }
    // Working out the medians for every byte would cost more than the bytes, so the window's
    // status line catches up a few times a second.
    QTimer statusTimer;
    statusTimer.setSingleShot(true);
    statusTimer.setInterval(100);

    int decodedFrames = 0;
    QObject::connect(line.get(), &SimLine::received, application.get(),
                     [&](const QByteArray &bytes, qint64 arrivalNs) {
                         if (idleLimit)
                             idleTimer.start();
                         const std::vector<DecodedFrame> decoded =
                             decoder.feed(std::string_view(bytes.constData(), bytes.size()),
                                          std::chrono::nanoseconds(arrivalNs));
                         for (const DecodedFrame &frame : decoded) {
                             if (window)
                                 window->showFrame(frame);
                             else
                                 printLine(SimReport::frameLine(frame));
                             if (frameLimit && ++decodedFrames == *frameLimit) {
                                 QCoreApplication::exit(0);
                                 break;
                             }
                         }
                         if (window && !statusTimer.isActive())
                             statusTimer.start();
                     });
    QObject::connect(line.get(), &SimLine::lost, application.get(), [](const QString &reason) {
        fail(1, reason.toStdString());
        QCoreApplication::exit(1);
    });

    if (windowed) {
        window = std::make_unique<BoardWindow>(line->devicePath(), linkName);
        QObject::connect(&statusTimer, &QTimer::timeout, window.get(),
                         [&] { window->showStatistics(decoder.statistics()); });
        window->show();
    }
    printLine(line->devicePath().toLocal8Bit().toStdString());

    const int status = QCoreApplication::exec();
    if (!windowed)
        printLine(SimReport::summaryLine(decoder.statistics()));
    return status;
}
