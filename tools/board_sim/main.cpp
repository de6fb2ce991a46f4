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
#include <cstdlib>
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

The program ends, printing the summary, on SIGINT, SIGTERM or SIGHUP, after --idle-exit
milliseconds without a byte, or after --frames frames: then it prints the summary at once, takes
no more bytes, and keeps the line open until the sender has closed its port (3 seconds at most),
so the sender does not meet a line that has vanished. Exit status: 0, or 1 when the line cannot be opened
or is lost, 2 for wrong arguments.)";

constexpr int senderCloseWaitMs = 3000;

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

struct Options {
    QString device;   // empty: a pseudo-terminal of its own
    QString linkName; // empty: no link
    std::optional<int> frameLimit;
    std::optional<int> idleLimit;
    std::optional<int> exitStatus; // set when the program is to end at once with it
};

Options failed(int status, const std::string &message)
{
    if (!message.empty())
        fail(status, message);
    Options options;
    options.exitStatus = status;
    return options;
}

Options parseOptions()
{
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
        return failed(2, parser.errorText().toStdString());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return failed(0, {});
    }
    if (!parser.positionalArguments().isEmpty())
        return failed(2,
                      "unexpected argument " + parser.positionalArguments().first().toStdString());
    Options options;
    options.device = parser.value(device);
    options.linkName = parser.value(link);
    if (parser.isSet(device) && options.device.isEmpty())
        return failed(2, "--device takes the path of a serial device");
    if (parser.isSet(link) && !PortLink::isPortName(options.linkName))
        return failed(2, "--link takes a port name such as com1");
    if (parser.isSet(link) && parser.isSet(device))
        return failed(2, "--link works with the simulator's own line only, not with --device");
    if (parser.isSet(frames) && !(options.frameLimit = positive(parser.value(frames))))
        return failed(2, "--frames takes a number from 1 upward");
    if (parser.isSet(idleExit) && !(options.idleLimit = positive(parser.value(idleExit))))
        return failed(2, "--idle-exit takes milliseconds from 1 upward");
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a window the program must run where no display exists, so only the window mode
    // makes a QApplication.
    const bool windowed = !hasOption(argc, argv, {"--headless", "-h", "--help"});
    if (windowed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        return fail(1, "no display to show the board on (set DISPLAY, or use --headless)");
    std::unique_ptr<QCoreApplication> application;
    if (windowed)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    // ledboard's name, with no organisation, gives ledboard's own configuration folder.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));

    const Options options = parseOptions();
    if (options.exitStatus)
        return *options.exitStatus;

    // A reader that goes away must not kill the program before it removes its link.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before the link so that it outlives it: a signal during clean-up is still caught.
    SignalWatcher signalWatcher({SIGINT, SIGTERM, SIGHUP});

    std::unique_ptr<SimLine> line;
    std::unique_ptr<PortLink> portLink;
    try {
        line = !options.device.isEmpty() ? SimLine::openDevice(options.device)
                                         : SimLine::openPseudoTerminal();
        if (!options.linkName.isEmpty())
            portLink = std::make_unique<PortLink>(options.linkName, line->devicePath());
    } catch (const std::runtime_error &failure) {
        return fail(1, failure.what());
    }

    FrameDecoder decoder;
    std::unique_ptr<BoardWindow> window;
    bool summaryPrinted = false;
    const auto printSummary = [&] {
        if (windowed || summaryPrinted)
            return;
        summaryPrinted = true;
        printLine(SimReport::summaryLine(decoder.statistics()));
    };

    // Once the end is decided, reads still queued are not taken: --frames then stops exactly
    // after the last byte of its last frame. The sender is then still closing its port, and a
    // port whose far side vanishes meanwhile can make it fail or spin; so the line stays until
    // the sender has closed it, for a few seconds at most.
    bool ending = false;
    const auto end = [&](int status, bool awaitSender) {
        if (ending)
            return;
        ending = true;
        if (!awaitSender || !line->hasSender()) {
            QCoreApplication::exit(status);
            return;
        }
        printSummary();
        const auto exit = [status] {
            QCoreApplication::exit(status);
        };
        QObject::connect(line.get(), &SimLine::senderGone, application.get(), exit);
        QTimer::singleShot(senderCloseWaitMs, application.get(), exit);
    };
    QObject::connect(&signalWatcher, &SignalWatcher::caught, application.get(), [&ending] {
        ending = true;
        QCoreApplication::exit(0);
    });
    QTimer idleTimer;
    idleTimer.setSingleShot(true);
    if (options.idleLimit) {
        idleTimer.setInterval(*options.idleLimit);
        QObject::connect(&idleTimer, &QTimer::timeout, application.get(),
                         [&end] { end(0, false); });
    }
    // Working out the medians for every byte would cost more than the bytes, so the window's
    // status line catches up a few times a second.
    QTimer statusTimer;
    statusTimer.setSingleShot(true);
    statusTimer.setInterval(100);

    int framesLeft = options.frameLimit.value_or(0);
    const auto show = [&](const std::vector<DecodedFrame> &frames) {
        for (const DecodedFrame &frame : frames) {
            if (window)
                window->showFrame(frame);
            else
                printLine(SimReport::frameLine(frame));
            if (options.frameLimit && --framesLeft == 0)
                end(0, true);
        }
    };
    QObject::connect(
        line.get(), &SimLine::received, application.get(),
        [&](const QByteArray &bytes, qint64 arrivalNs) {
            if (ending)
                return;
            const std::chrono::nanoseconds arrival(arrivalNs);
            if (options.frameLimit) {
                for (qsizetype i = 0; i < bytes.size() && !ending; ++i)
                    show(decoder.feed(std::string_view(bytes.constData() + i, 1), arrival));
            } else {
                show(decoder.feed(std::string_view(bytes.constData(), bytes.size()), arrival));
            }
            if (options.idleLimit)
                idleTimer.start();
            if (window && !statusTimer.isActive())
                statusTimer.start();
        });
    QObject::connect(line.get(), &SimLine::lost, application.get(), [&end](const QString &reason) {
        fail(1, reason.toStdString());
        end(1, false);
    });

    if (windowed) {
        window = std::make_unique<BoardWindow>(line->devicePath(), options.linkName);
        QObject::connect(&statusTimer, &QTimer::timeout, window.get(),
                         [&] { window->showStatistics(decoder.statistics()); });
        window->show();
    }
    try {
        line->start();
    } catch (const std::runtime_error &failure) {
        return fail(1, failure.what());
    }
    printLine(line->devicePath().toLocal8Bit().toStdString());

    const int status = QCoreApplication::exec();
    printSummary();
    return status;
}
