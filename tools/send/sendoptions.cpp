/*
 * Turns the command line into a SendOptions, or throws UsageError with a message for the user. One
 * table of option texts feeds both the parser and the help, so the two cannot list different
 * options. parseSendOptions first settles which FILE is meant and how it is to be read, then
 * converts the values with the helpers above it, and refuses combinations that contradict each
 * other. Several checks use fields filled in just before them, so their order matters.
 */
#include "sendoptions.h"

#include <QCommandLineParser>

#include <cmath>

namespace
{

// Each option once: its names, its value's name and its help text, whose line ends the help
// keeps and the parser's own description drops.
struct OptionText {
    QStringList names;
    QString value;
    QString help;
};

// Built once on the first call. The help lists the options in this order, and parseSendOptions
// looks them up by the names given here, so a renamed option must be changed there too.
const QList<OptionText> &optionTexts()
{
    static const QList<OptionText> texts{
        {{"port"}, "N", "port number, 1 to 255 (else tarvsetup.txt's, else 1)"},
        {{"device"}, "PATH", "send to the serial device PATH instead of a port\nnumber's"},
        {{"delay"}, "D", "delay setting, 0 to 20 (else tarvsetup.txt's, else 1)"},
        {{"csv"}, {}, "read FILE as a table whatever its name"},
        {{"board"}, {}, "read FILE as a board file whatever its name"},
        {{"places"},
         "N[,N...]",
         "digits after the decimal mark, 0 to 6, for all rows\nor one per row; fewer get zeros"},
        {{"columns"},
         "NAME,BUY,SELL",
         "the table's columns with these header texts\n(or BUY,SELL)"},
        {{"allow-empty"}, {}, "send an empty input or a table of no rows as a blank\nboard"},
        {{"frames"}, {}, "print the ten frames in hexadecimal, send nothing"},
        {{"watch"}, {}, "send again each time FILE changes, until stopped"},
        {{"every"}, "SECONDS", "send again SECONDS, 0.1 to 86400, after each send\nbegan"},
        {{"rates"},
         "FILE",
         "send the central bank's or the ECB's daily bulletin\nFILE (\"-\" for standard input) by "
         "--rules"},
        {{"rules"},
         "RULES",
         "one line per row: name;code;left value;right value;\nleft margin;right margin;places"},
        {{"keep"}, "FILE", "board file or table filling the rows the rules\nleave out"},
        {{"max-age"}, "DAYS", "refuse a bulletin more than DAYS, 0 to 3650, days\nold (default 4)"},
        {{"log"}, "FILE", "append a line for each send attempt to FILE"},
        {{"q", "quiet"}, {}, "no progress line and no warning"},
        {{"h", "help"}, {}, "this help"},
        {{"version"}, {}, "the version"},
    };
    return texts;
}

// An empty value name tells QCommandLineOption that the option is a switch and takes no value.
QCommandLineOption parserOption(const OptionText &text)
{
    QString description = text.help;
    description.replace(u'\n', u' ');
    return QCommandLineOption(text.names, description, text.value);
}

// toInt also fails for an empty text, a fraction and a number too large for an int, so all of
// these get the same message as a number out of range. Both limits are allowed values.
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

// Splitting keeps empty parts, so "2,,4" is refused by whole rather than read as two numbers. The
// result has either one entry for all rows or exactly one per row.
std::vector<int> placesList(const QString &text)
{
    std::vector<int> places;
    for (const QString &number : text.split(u','))
        places.push_back(whole(QStringLiteral("places"), number, 0, BoardShape::mostPlaces));
    if (places.size() != 1 && places.size() != size_t(BoardShape::rows))
        throw UsageError(QStringLiteral("--places takes one number for all rows or %1, one per "
                                        "row, not %2")
                             .arg(BoardShape::rows)
                             .arg(places.size())
                             .toStdString());
    return places;
}

// Two texts are the buying and selling columns, three put the name column in front. Trimming
// serves only the test for empty ones; the texts are returned with their blanks.
QStringList columnList(const QString &text)
{
    const QStringList columns = text.split(u',');
    const bool empty = std::any_of(columns.begin(), columns.end(), [](const QString &column) {
        return column.trimmed().isEmpty();
    });
    if (empty || columns.size() < BoardShape::valuesPerRow ||
        columns.size() > BoardShape::valuesPerRow + 1)
        throw UsageError(QStringLiteral("--columns takes NAME,BUY,SELL or BUY,SELL, not \"%1\"")
                             .arg(text)
                             .toStdString());
    return columns;
}

bool endsWith(const QString &file, const char *ending)
{
    return file.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

} // namespace

SendOptions parseSendOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    for (const OptionText &text : optionTexts())
        parser.addOption(parserOption(text));
    // The parser takes the first entry for the program's name, which the caller has already
    // dropped, so one is put in front; otherwise the first real argument would be lost. parse
    // reports an unknown option or a missing value by returning false, where process would end the
    // program itself.
    if (!parser.parse(QStringList{QStringLiteral("ledboard-send")} + arguments))
        throw UsageError(parser.errorText().toStdString());
    const auto isSet = [&parser](const char *name) {
        return parser.isSet(QLatin1String(name));
    };
    const auto value = [&parser](const char *name) {
        return parser.value(QLatin1String(name));
    };

    SendOptions options;
    // Help and version need no FILE, so they return before the checks below. With both given, help
    // wins.
    if (isSet("help") || isSet("version")) {
        options.help = isSet("help");
        options.version = !options.help;
        return options;
    }
    QStringList files = parser.positionalArguments();
    options.rates = isSet("rates");
    if (options.rates) {
        if (!files.isEmpty())
            throw UsageError("--rates FILE takes the place of FILE; give one of them");
        if (isSet("csv") || isSet("board"))
            throw UsageError("--csv and --board are for FILE; --rates reads a bulletin");
        if (!isSet("rules"))
            throw UsageError("--rates needs --rules RULES");
        // The bulletin joins the list as if it were FILE, so the checks for a missing or empty
        // name and for standard input hold for both forms.
        files.append(value("rates"));
    } else if (isSet("rules") || isSet("keep") || isSet("max-age")) {
        throw UsageError("--rules, --keep and --max-age go with --rates");
    }
    if (files.size() != 1)
        throw UsageError(files.isEmpty() ? "no FILE given" : "more than one FILE given");
    options.file = files.front();
    if (options.file.isEmpty())
        throw UsageError("FILE is empty");
    if (isSet("csv") && isSet("board"))
        throw UsageError("FILE is read as a table or as a board file, not both");
    // An explicit option beats the file's ending: "a.csv" with --board is a board file, and
    // "a.led" with --csv is a table. If both flags stay false for a FILE, its content decides. For
    // a bulletin they are always false.
    options.table =
        !options.rates && (isSet("csv") || (!isSet("board") && (endsWith(options.file, ".csv") ||
                                                                endsWith(options.file, ".tsv"))));
    options.board =
        !options.rates && (isSet("board") || (!options.table && endsWith(options.file, ".led")));
    options.rules = value("rules");
    options.keep = value("keep");
    // Standard input can be read only once, and FILE may already claim it.
    if (options.rules == QLatin1String("-") || options.keep == QLatin1String("-"))
        throw UsageError("--rules and --keep take files; standard input is for FILE");
    // An option that is not given also has an empty value, so isSet is what tells a missing --keep
    // from an empty one. The same holds for --log and --device below.
    if ((options.rates && options.rules.isEmpty()) || (isSet("keep") && options.keep.isEmpty()))
        throw UsageError("--rules and --keep take a file's name, not an empty one");
    // Here and below, a number is set only when its option is given; otherwise the field keeps the
    // default from SendOptions.
    if (isSet("max-age"))
        options.maxAgeDays =
            whole(QStringLiteral("max-age"), value("max-age"), 0, highestMaxAgeDays);
    options.log = value("log");
    if (isSet("log") && options.log.isEmpty())
        throw UsageError("--log is empty");
    options.device = value("device");
    if (isSet("device") && options.device.isEmpty())
        throw UsageError("--device is empty");
    if (isSet("device") && isSet("port"))
        throw UsageError("--device and --port both name the port; give one of them");
    if (isSet("port"))
        options.portNumber = whole(QStringLiteral("port"), value("port"), 1, highestPortNumber);
    if (isSet("delay"))
        options.delay = whole(QStringLiteral("delay"), value("delay"), 0, highestDelay);
    if (isSet("places"))
        options.places = placesList(value("places"));
    if (isSet("columns"))
        options.columns = columnList(value("columns"));
    // Tests the settled board flag and not --board, so "a.led" with --places is refused as well.
    // This has to follow the choice between table and board file above.
    if ((options.board || options.rates) && (isSet("places") || isSet("columns")))
        throw UsageError(
            "--places and --columns are for tables, not for a board file or a bulletin");
    options.allowEmpty = isSet("allow-empty");
    options.quiet = isSet("quiet");
    options.frames = isSet("frames");
    options.watch = isSet("watch");
    if (isSet("every"))
        options.every = period(value("every"));
    // The checks on repeating come after watch and every are filled in, as they read those fields.
    if (options.frames && options.repeats())
        throw UsageError("--frames sends nothing, so it takes neither --watch nor --every");
    if (options.watch && options.fromStandardInput())
        throw UsageError("--watch needs a file; standard input does not change");
    if (options.every && options.fromStandardInput())
        throw UsageError("--every needs a file; standard input is read only once");
    return options;
}

// The option list is generated from optionTexts; the text around it is fixed and has to be kept in
// step by hand when the exit codes or file forms change.
QString sendUsage()
{
    QString usage = QStringLiteral(
        R"(Usage: ledboard-send [options] FILE
       ledboard-send [options] --rates FILE --rules RULES

Sends the ten rows of a board to the LED board, as "YOLLA" does in ledboard.
FILE is a board file (.led), a table (.csv, .tsv) of one line per row (two
values, or the row's name and two values, as a spreadsheet exports them), or
any other file, read as a board file only when it holds nothing but digits
and blanks. "-" reads FILE from standard input. Values may carry the marks
a sheet shows ("2.954,30"); the board shows their digits.

Options:
)");
    // The column where the help texts start. The longest left part, "  --columns NAME,BUY,SELL",
    // takes 25 characters and just fits with the blank after it. A longer one would not be cut but
    // would push its first help line to the right.
    constexpr qsizetype helpColumn = 26;
    for (const OptionText &text : optionTexts()) {
        QStringList names;
        // One-letter names get one dash and longer ones two, giving "-q, --quiet".
        for (const QString &name : text.names)
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!text.value.isEmpty())
            left += u' ' + text.value;
        // replace changes the string in place, so it works on a copy of the shared text. Each line
        // end in a help text is followed by enough blanks to line up the next line.
        usage += left.leftJustified(helpColumn - 1) + u' ' +
                 QString(text.help).replace(u'\n', u'\n' + QString(helpColumn, u' ')) + u'\n';
    }
    usage += QStringLiteral(R"(
Exit status: 0 sent (or stopped between sends), 1 usage error, unreadable,
empty or refused input, a failure to write standard output, 2 the port
failed, 3 the send was cut short by a signal; ended by Ctrl+C (SIGINT), as
the signal ends a program.
)");
    return usage;
}

QString sendVersion()
{
    // LEDBOARD_VERSION must be a string literal, as it is joined to its neighbours at compile
    // time.
    return QStringLiteral("ledboard-send " LEDBOARD_VERSION "\n");
}
