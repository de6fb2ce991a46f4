/*
 * Turns the simulator's arguments into a SimCommandLine: either options to run with, or an exit
 * status with the text to print. parseSimOptions declares the options, lets QCommandLineParser
 * split the arguments, then checks in a fixed order: syntax, help or version, stray arguments, and
 * the values one by one. The first check that fails ends the reading through refused, so one
 * message is reported at a time. Nothing is printed or opened here; the caller acts on exitStatus,
 * which stays empty when the run may go on.
 */
#include "simoptions.h"

#include "portlink.h"

#include <QCommandLineParser>

namespace
{

// The program's own name, whatever path it was started by, so the help reads the same anywhere.
const char help[] = R"(Usage: ledboard-sim [options]

Shows what an LED board would show of what ledboard sends.

It opens a pseudo-terminal (or, with --device, watches an existing serial
line, reading only) and prints the device path alone on the first line of
standard output once it is ready to receive. With --link comN it also places
the link comN to that path in ledboard's ports folder, so that ledboard with
port number N sends to it; the link is removed at exit. The ports folder is
$XDG_CONFIG_HOME/ledboard/ports, by default ~/.config/ledboard/ports.

Options:
  --headless         print the frames as text lines instead of a window
  --link <comN>      link the port name comN (N from 1 upward) to the line
  --device <path>    watch the serial device <path>, reading only
  --frames <n>       end after <n> frames, good or malformed (1 upward)
  --idle-exit <ms>   end when <ms> milliseconds (1 upward) pass without a
                     byte, counted from the first byte
  --exact-times      time every byte as it arrives, not when the system wakes
                     the simulator for it (up to about half a millisecond
                     later): from a sender's opening of the line or a byte
                     until a second without a byte, read without sleeping,
                     keeping a processor busy
  -h, --help         show this help and end
  --version          show the version and end

Without --headless it shows the board in a window. With --headless it prints,
after the path, one line per frame as the frame ends, and one summary line at
exit:

  frame 03 "   1234" "0000005"
  malformed <reason> <bytes> "<first 64 bytes as received>"
  summary bytes=190 frames=10 malformed=0 skipped=0 byte_gap_min_ms=2.013
      byte_gap_median_ms=2.051 frame_gap_min_ms=12.104
      frame_gap_median_ms=12.200

(the summary is one line). In a frame line, the row code and the two
seven-character value texts with "/" shown as a blank. Texts are quoted:
printable ASCII as it is, " and \ with a backslash before them, any other
byte as \xHH. Malformed reasons: lead-in (bytes ending in 0x0A with no
0x0D 0x0B before them), row-code (not "0" and a digit), length (not 19
bytes, or cut off by the next lead-in). Summary: bytes received; good
frames; malformed frames; bytes skipped outside frames; shortest and median
gap between consecutive bytes and from a frame's closing 0x0A to the next
frame's 0x0D, in milliseconds with three decimals, "-" while there is none.
The median is taken over the most recent 65536 gaps. Every line is flushed
as it is printed. A pseudo-terminal hands each byte on a varying moment
after it was written (a fraction of a millisecond, on a busy machine at
times more), so a gap there can read shorter than the sender made it.

The program ends, printing the summary, on SIGINT, SIGTERM or SIGHUP, after
--idle-exit milliseconds without a byte, or after --frames frames: then it
prints the summary at once, takes no more bytes, and keeps the line open
until the sender has closed its port (3 seconds at most), so the sender does
not meet a line that has vanished.

Exit status: 0, or 1 when the line cannot be opened or is lost, or no
display is there for the window; 2 for wrong arguments.
)";

// Gives nothing for text that is no decimal integer, for a number too large for an int, and for
// zero or less: "250" gives 250, while "0", "-3", "ten" and "3000000000" give nothing.
std::optional<int> positive(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

// Status 2 marks wrong arguments. The options keep their defaults whatever was read before, so
// they do not describe what the user typed.
SimCommandLine refused(const QString &message)
{
    SimCommandLine commandLine;
    commandLine.exitStatus = 2;
    commandLine.message = message;
    return commandLine;
}

} // namespace

SimCommandLine parseSimOptions(const QStringList &arguments)
{
    // The parser reads the options; the help above describes them.
    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Print the frames instead of a window."));
    // The third argument, the value's name, is what makes an option take a value. Without it the
    // parser would leave com1 in "--link com1" as a positional argument, which is refused below.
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
    const QCommandLineOption exactTimes(
        QStringLiteral("exact-times"),
        QStringLiteral("Time every byte as it arrives, reading without sleeping."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    // The options must be added before parsing, as a name the parser does not know is an error.
    // parse reports a failure to us, where process would print and end the program by itself.
    parser.addOptions({helpOption, version, headless, link, device, frames, idleExit, exactTimes});
    if (!parser.parse(arguments))
        return refused(parser.errorText());
    // Asked before the values are checked, so "--frames 0 --help" gives the help and status 0.
    // With both options set, the help wins.
    if (parser.isSet(helpOption) || parser.isSet(version)) {
        SimCommandLine commandLine;
        commandLine.exitStatus = 0;
        // Both texts bring their closing line end with them. LEDBOARD_VERSION must be a string
        // literal, as it is joined to its neighbours at compile time.
        commandLine.help = parser.isSet(helpOption)
                               ? QString::fromUtf8(help)
                               : QStringLiteral("ledboard-sim " LEDBOARD_VERSION "\n");
        return commandLine;
    }
    if (!parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("unexpected argument ") +
                       parser.positionalArguments().first());
    SimCommandLine commandLine;
    SimOptions &options = commandLine.options;
    options.headless = parser.isSet(headless);
    options.exactTimes = parser.isSet(exactTimes);
    // An option that was not given yields an empty string, which SimOptions takes to mean a
    // pseudo-terminal here and no link below.
    options.device = parser.value(device);
    options.linkName = parser.value(link);
    // An empty path, as in --device "", would otherwise read like no --device at all and open a
    // pseudo-terminal instead.
    if (parser.isSet(device) && options.device.isEmpty())
        return refused(QStringLiteral("--device takes the path of a serial device"));
    if (parser.isSet(link) && !PortLink::isPortName(options.linkName))
        return refused(QStringLiteral("--link takes a port name such as com1"));
    if (parser.isSet(link) && parser.isSet(device))
        return refused(
            QStringLiteral("--link works with the simulator's own line only, not with --device"));
    // The assignment runs only when the option was given, so frameLimit otherwise stays empty. The
    // negation asks whether positive gave a number: "--frames 10" stores 10, "--frames 0" stores
    // nothing and is refused.
    if (parser.isSet(frames) && !(options.frameLimit = positive(parser.value(frames))))
        return refused(QStringLiteral("--frames takes a number from 1 upward"));
    if (parser.isSet(idleExit) && !(options.idleLimit = positive(parser.value(idleExit))))
        return refused(QStringLiteral("--idle-exit takes milliseconds from 1 upward"));
    return commandLine;
}
