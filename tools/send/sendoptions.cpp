#include "sendoptions.h"

#include <QCommandLineParser>

#include <cmath>

namespace
{

qint32 whole(const QString &option, const QString &text, qint32 lowest, qint32 highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        throw UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(lowest)
                             .arg(highest)
                             .arg(text)
                             .toStdString());
    return value;
}

std::chrono::milliseconds period(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // A day at most: beyond that a cron line says it better.
    if (!ok || !std::isfinite(seconds) || seconds < 0.1 || seconds > 86400)
        throw UsageError(QStringLiteral("--every takes seconds from 0.1 to 86400, not \"%1\"")
                             .arg(text)
                             .toStdString());
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

} // namespace

SendOptions parseSendOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Read FILE as a table."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port number."),
                                  QStringLiteral("N"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Delay setting."),
                                   QStringLiteral("D"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress line."));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("Print the frames, send nothing."));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Send again when FILE changes."));
    const QCommandLineOption every(QStringLiteral("every"),
                                   QStringLiteral("Send again SECONDS after each send began."),
                                   QStringLiteral("SECONDS"));
    const QCommandLineOption rates(QStringLiteral("rates"),
                                   QStringLiteral("Send a bank's daily bulletin FILE."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption rules(QStringLiteral("rules"),
                                   QStringLiteral("The rules that turn the bulletin into rows."),
                                   QStringLiteral("RULES"));
    const QCommandLineOption keep(QStringLiteral("keep"),
                                  QStringLiteral("The rows the rules leave out."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption maxAge(QStringLiteral("max-age"),
                                    QStringLiteral("The oldest bulletin sent, in days."),
                                    QStringLiteral("DAYS"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Append a line for each send to FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Send to the device PATH."),
                                    QStringLiteral("PATH"));
    parser.addOptions({help, csv, port, delay, quiet, frames, watch, every, rates, rules, keep,
                       maxAge, log, device});
    if (!parser.parse(QStringList{QStringLiteral("ledboard-send")} + arguments))
        throw UsageError(parser.errorText().toStdString());

    SendOptions options;
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    QStringList files = parser.positionalArguments();
    options.rates = parser.isSet(rates);
    if (options.rates) {
        if (!files.isEmpty())
            throw UsageError("--rates FILE takes the place of FILE; give one of them");
        if (parser.isSet(csv))
            throw UsageError("--csv is for a table FILE; --rates reads a bulletin");
        if (!parser.isSet(rules))
            throw UsageError("--rates needs --rules RULES");
        files.append(parser.value(rates));
    } else if (parser.isSet(rules) || parser.isSet(keep) || parser.isSet(maxAge)) {
        throw UsageError("--rules, --keep and --max-age go with --rates");
    }
    if (files.size() != 1)
        throw UsageError(files.isEmpty() ? "no FILE given" : "more than one FILE given");
    options.file = files.front();
    if (options.file.isEmpty())
        throw UsageError("FILE is empty");
    options.table =
        !options.rates &&
        (parser.isSet(csv) || options.file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive));
    options.rules = parser.value(rules);
    options.keep = parser.value(keep);
    if (options.rules == QLatin1String("-") || options.keep == QLatin1String("-"))
        throw UsageError("--rules and --keep take files; standard input is for FILE");
    if ((options.rates && options.rules.isEmpty()) ||
        (parser.isSet(keep) && options.keep.isEmpty()))
        throw UsageError("--rules and --keep take a file's name, not an empty one");
    if (parser.isSet(maxAge))
        options.maxAgeDays =
            whole(QStringLiteral("max-age"), parser.value(maxAge), 0, highestMaxAgeDays);
    options.log = parser.value(log);
    if (parser.isSet(log) && options.log.isEmpty())
        throw UsageError("--log is empty");
    options.device = parser.value(device);
    if (parser.isSet(device) && options.device.isEmpty())
        throw UsageError("--device is empty");
    if (parser.isSet(device) && parser.isSet(port))
        throw UsageError("--device and --port both name the port; give one of them");
    if (parser.isSet(port))
        options.portNumber =
            whole(QStringLiteral("port"), parser.value(port), 1, highestPortNumber);
    if (parser.isSet(delay))
        options.delay = whole(QStringLiteral("delay"), parser.value(delay), 0, highestDelay);
    options.quiet = parser.isSet(quiet);
    options.frames = parser.isSet(frames);
    options.watch = parser.isSet(watch);
    if (parser.isSet(every))
        options.every = period(parser.value(every));
    if (options.frames && options.repeats())
        throw UsageError("--frames sends nothing, so it takes neither --watch nor --every");
    if (options.watch && options.fromStandardInput())
        throw UsageError("--watch needs a file; standard input does not change");
    if (options.every && options.fromStandardInput())
        throw UsageError("--every needs a file; standard input is read only once");
    return options;
}

QString sendUsage()
{
    return QStringLiteral(
        R"(Usage: ledboard-send [options] FILE
       ledboard-send [options] --rates FILE --rules RULES

Sends the ten rows of a board to the LED board, as "YOLLA" does in ledboard.
FILE is a board file (.led) or, ending in .csv or with --csv, a table of one
line per row: two values, or the row's name and two values. "-" reads FILE
from standard input.

  --port N         port number (else from tarvsetup.txt; 1 without it)
  --device PATH    send to the serial device PATH instead of a port number
  --delay D        delay setting, 0 to 20 (else from tarvsetup.txt; 1 without it)
  --csv            read FILE as a table
  --frames         print the ten frames in hexadecimal and send nothing
  --watch          send again each time FILE changes, until stopped
  --every SECONDS  send again SECONDS after each send began, until stopped
  --rates FILE     send the central bank's or the ECB's daily bulletin FILE
                   ("-" for standard input) in place of FILE, by --rules
  --rules RULES    one line per row: name;code;left value;right value;
                   left margin;right margin;places
  --keep FILE      board file or table filling the rows the rules leave out
  --max-age DAYS   refuse a bulletin more than DAYS days old (default 4)
  --log FILE       append a line for each send attempt to FILE
  -q, --quiet      no progress line
  -h, --help       this help

Exit status: 0 sent (or stopped between sends), 1 usage error, unreadable
file, refused table or bulletin, 2 the port failed, 3 the send was cut
short by a signal.
)");
}
