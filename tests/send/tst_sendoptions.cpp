/*
 * Checks how the command line of the sending program becomes a SendOptions, and which command
 * lines are refused. Most tests are tables: a _data function lists argument lists with the fields
 * or the message expected, and the function of the same name passes each list to parseSendOptions
 * and compares. Accepted lines are checked field by field, refused ones by the exact text of the
 * UsageError. The help and version texts are checked as plain strings. No file named in the
 * arguments is created here, so the names alone must be enough for parsing.
 */
#include "sendoptions.h"

#include <QTest>

using namespace std::chrono_literals;

class tst_SendOptions : public QObject
{
    Q_OBJECT

private slots:
    void taken_data();
    void taken();
    void refused_data();
    void refused();
    void readAs_data();
    void readAs();
    void tableOptions();
    void helpText();
    void rates_data();
    void rates();
};

void tst_SendOptions::taken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("table");
    // -1 lies outside the accepted 1 to 255, so it cannot be mistaken for a port that was given.
    QTest::addColumn<int>("port");  // -1: from the settings file
    // 0 is a valid delay, so the mark for a missing one has to be negative.
    QTest::addColumn<int>("delay"); // -1: from the settings file
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<bool>("watch");
    // 0 can stand for no period because --every 0 is refused, as a row of refused_data shows.
    QTest::addColumn<qint64>("every"); // milliseconds, 0 for none
    QTest::newRow("a board file") << QStringList{"rates.led"} << "rates.led" << false << -1 << -1
                                  << false << false << false << qint64(0);
    // The ending makes this a table whatever its case. The delay of 0 must arrive as a given
    // value, not as a missing one.
    QTest::newRow("a table by its name")
        << QStringList{"Kurlar.CSV", "--port", "3", "--delay", "0"} << "Kurlar.CSV" << true << 3
        << 0 << false << false << false << qint64(0);
    // A lone - is the FILE argument, not an option. It has no ending to judge by, so --csv says
    // that it is a table.
    QTest::newRow("standard input as a table") << QStringList{"--csv", "-q", "-"} << "-" << true
                                               << -1 << -1 << true << false << false << qint64(0);
    QTest::newRow("frames") << QStringList{"--frames", "a.led"} << "a.led" << false << -1 << -1
                            << false << true << false << qint64(0);
    // Options may stand on both sides of FILE and take their value after a space or an equals
    // sign. The period may have a fraction: 2.5 seconds become 2500 milliseconds.
    QTest::newRow("watch and every")
        << QStringList{"--watch", "--every", "2.5", "--quiet", "a.led", "--port=20"} << "a.led"
        << false << 20 << -1 << true << false << true << qint64(2500);
    QTest::newRow("every alone") << QStringList{"--every", "60", "a.led"} << "a.led" << false << -1
                                 << -1 << false << false << false << qint64(60000);
}

void tst_SendOptions::taken()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(bool, table);
    QFETCH(int, port);
    QFETCH(int, delay);
    QFETCH(bool, quiet);
    QFETCH(bool, frames);
    QFETCH(bool, watch);
    QFETCH(qint64, every);
    const SendOptions options = parseSendOptions(arguments);
    QCOMPARE(options.file, file);
    QCOMPARE(options.table, table);
    // portNumber, delay and every are optional; value_or turns a missing one into the mark used in
    // the table.
    QCOMPARE(options.portNumber.value_or(-1), port);
    QCOMPARE(options.delay.value_or(-1), delay);
    QCOMPARE(options.quiet, quiet);
    QCOMPARE(options.frames, frames);
    QCOMPARE(options.watch, watch);
    QCOMPARE(options.every.value_or(0ms).count(), every);
    // None of the rows asks for help, so the flag must stay off throughout.
    QCOMPARE(options.help, false);
}

void tst_SendOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // An option alone is not enough: FILE is still required.
    QTest::newRow("no file") << QStringList{"--quiet"} << "no FILE given";
    QTest::newRow("two files") << QStringList{"a.led", "b.led"} << "more than one FILE given";
    QTest::newRow("unknown option") << QStringList{"--fast", "a.led"} << "Unknown option 'fast'.";
    // 0 is the value just below the range, and the message repeats the value as it was typed, in
    // quotes.
    QTest::newRow("port 0") << QStringList{"--port", "0", "a.led"}
                            << "--port takes a whole number from 1 to 255, not \"0\"";
    QTest::newRow("port of letters") << QStringList{"--port", "com3", "a.led"}
                                     << "--port takes a whole number from 1 to 255, not \"com3\"";
    // The first value past the upper end, 20.
    QTest::newRow("delay 21") << QStringList{"--delay", "21", "a.led"}
                              << "--delay takes a whole number from 0 to 20, not \"21\"";
    // The equals sign ties -1 to the option, so the number is judged by its range instead of being
    // read as an option of its own.
    QTest::newRow("negative delay") << QStringList{"--delay=-1", "a.led"}
                                    << "--delay takes a whole number from 0 to 20, not \"-1\"";
    // A period of 0 would mean sending without a pause; the smallest one taken is 0.1 seconds.
    QTest::newRow("period 0") << QStringList{"--every", "0", "a.led"}
                              << "--every takes seconds from 0.1 to 86400, not \"0\"";
    QTest::newRow("period missing")
        << QStringList{"a.led", "--every"} << "Missing value after '--every'.";
    // --frames alone is accepted in taken_data; it is the pairing with a repeating option that is
    // refused.
    QTest::newRow("frames and watch")
        << QStringList{"--frames", "--watch", "a.led"}
        << "--frames sends nothing, so it takes neither --watch nor --every";
    QTest::newRow("watching standard input")
        << QStringList{"--watch", "-"} << "--watch needs a file; standard input does not change";
    // Each send of a schedule would need the input again, and a pipe that was read to its end has
    // nothing more to give.
    QTest::newRow("standard input on a schedule")
        << QStringList{"--every", "5", "-"}
        << "--every needs a file; standard input is read only once";
    QTest::newRow("a table and a board file at once")
        << QStringList{"--csv", "--board", "a.txt"}
        << "FILE is read as a table or as a board file, not both";
    QTest::newRow("places beyond six") << QStringList{"--places", "7", "a.csv"}
                                       << "--places takes a whole number from 0 to 6, not \"7\"";
    // Each number is within 0 to 6, but three of them fit neither form: one value for all rows, or
    // one for each of the 10.
    QTest::newRow("places for some rows")
        << QStringList{"--places", "2,2,4", "a.csv"}
        << "--places takes one number for all rows or 10, one per row, not 3";
    QTest::newRow("one column") << QStringList{"--columns", "Alış", "a.csv"}
                                << "--columns takes NAME,BUY,SELL or BUY,SELL, not \"Alış\"";
    // There are three parts, as in NAME,BUY,SELL, but the middle one is empty. Counting the commas
    // is therefore not enough to accept a list.
    QTest::newRow("an empty column") << QStringList{"--columns", "Kur,,Satış", "a.csv"}
                                     << "--columns takes NAME,BUY,SELL or BUY,SELL, not "
                                        "\"Kur,,Satış\"";
    // The number itself is valid. The ending .led already makes FILE a board file, and that is
    // what rules the option out.
    QTest::newRow("places for a board file")
        << QStringList{"--places", "2", "a.led"}
        << "--places and --columns are for tables, not for a board file or a bulletin";
    // The bulletin takes the role of FILE, so a.led would be a second input.
    QTest::newRow("rates and a file")
        << QStringList{"--rates", "today.xml", "--rules", "r.csv", "a.led"}
        << "--rates FILE takes the place of FILE; give one of them";
    QTest::newRow("rates without rules")
        << QStringList{"--rates", "today.xml"} << "--rates needs --rules RULES";
    QTest::newRow("rules without rates") << QStringList{"--rules", "r.csv", "a.led"}
                                         << "--rules, --keep and --max-age go with --rates";
    // The same message as for --rules: one text covers the options that mean something only beside
    // a bulletin.
    QTest::newRow("max-age without rates") << QStringList{"--max-age", "9", "a.led"}
                                           << "--rules, --keep and --max-age go with --rates";
    QTest::newRow("rates as a table")
        << QStringList{"--csv", "--rates", "today.xml", "--rules", "r.csv"}
        << "--csv and --board are for FILE; --rates reads a bulletin";
    // The rule about standard input holds for a bulletin as well, although the - comes as the
    // value of --rates and not as FILE.
    QTest::newRow("watching the bulletin on standard input")
        << QStringList{"--rates", "-", "--rules", "r.csv", "--watch"}
        << "--watch needs a file; standard input does not change";
    QTest::newRow("the bulletin on standard input on a schedule")
        << QStringList{"--rates", "-", "--rules", "r.csv", "--every", "60"}
        << "--every needs a file; standard input is read only once";
    // Standard input can be read only once and is kept for the main input, so - is refused here
    // even though the bulletin comes from a file.
    QTest::newRow("rules from standard input")
        << QStringList{"--rates", "today.xml", "--rules", "-"}
        << "--rules and --keep take files; standard input is for FILE";
    // An equals sign with nothing after it gives an empty value, which differs from leaving --keep
    // out.
    QTest::newRow("empty keep") << QStringList{"--rates", "t.xml", "--rules", "r.csv", "--keep="}
                                << "--rules and --keep take a file's name, not an empty one";
    // Here -1 is an argument of its own, unlike in the row for the delay, and must still be taken
    // as the option's value and fail by its range.
    QTest::newRow("negative max-age")
        << QStringList{"--rates", "t.xml", "--rules", "r.csv", "--max-age", "-1"}
        << "--max-age takes a whole number from 0 to 3650, not \"-1\"";
    QTest::newRow("device and port") << QStringList{"--device", "/dev/ttyUSB0", "--port", "3", "a"}
                                     << "--device and --port both name the port; give one of them";
    // The empty argument must not be treated as if no log had been asked for.
    QTest::newRow("empty log") << QStringList{"--log", "", "a.led"} << "--log is empty";
}

void tst_SendOptions::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    try {
        parseSendOptions(arguments);
        QFAIL("the command line was taken");
    } catch (const UsageError &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

void tst_SendOptions::readAs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("board");
    QTest::newRow(".csv") << QStringList{"a.CSV"} << true << false;
    QTest::newRow(".tsv") << QStringList{"a.tsv"} << true << false;
    QTest::newRow(".led") << QStringList{"a.LED"} << false << true;
    // With both flags false the name has not settled the matter, and the choice is left to the
    // content. The two are never both true in these rows.
    QTest::newRow(".txt: by content") << QStringList{"a.txt"} << false << false;
    QTest::newRow("standard input: by content") << QStringList{"-"} << false << false;
    // An explicit option wins over the ending: a.led is read as a table here, and a.csv as a board
    // file in the next row.
    QTest::newRow("--csv") << QStringList{"--csv", "a.led"} << true << false;
    QTest::newRow("--board") << QStringList{"--board", "a.csv"} << false << true;
}

void tst_SendOptions::readAs()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, table);
    QFETCH(bool, board);
    const SendOptions options = parseSendOptions(arguments);
    QCOMPARE(options.table, table);
    QCOMPARE(options.board, board);
}

void tst_SendOptions::tableOptions()
{
    SendOptions options = parseSendOptions(
        {"--places", "4", "--columns", "Kur,Alış,Satış", "--allow-empty", "a.csv"});
    // One number stays a list of one; parsing does not spread it over the ten rows.
    QCOMPARE(options.places, std::vector<int>{4});
    QCOMPARE(options.columns, (QStringList{"Kur", "Alış", "Satış"}));
    QVERIFY(options.allowEmpty);
    // Ten numbers are the other accepted length, and these include both ends of the range, 0 and
    // 6.
    options = parseSendOptions({"--places=0,1,2,3,4,5,6,0,0,0", "a.csv"});
    QCOMPARE(options.places, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 0, 0}));
    QVERIFY(!options.allowEmpty);
    // Neither --version nor --help needs a FILE; the complaint about a missing one must not come
    // first.
    QVERIFY(parseSendOptions({"--version"}).version);
    QVERIFY(parseSendOptions({"--help", "--version"}).help);
}

void tst_SendOptions::helpText()
{
    // Read on a terminal and turned into a manual page: every line fits 80 columns, and every
    // option is there with the range it takes.
    const QString usage = sendUsage();
    for (const QString &line : usage.split(u'\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
    // The pieces are looked up as plain substrings, so rewording a range or the name of a value in
    // the help text means changing it here too. A failure names the piece that was not found.
    for (const char *text : {"--port N",
                             "1 to 255",
                             "--delay D",
                             "0 to 20",
                             "--every SECONDS",
                             "0.1 to 86400",
                             "--places N[,N...]",
                             "0 to 6",
                             "--columns NAME,BUY,SELL",
                             "--csv",
                             "--board",
                             "--allow-empty",
                             "--frames",
                             "--watch",
                             "-q, --quiet",
                             "-h, --help",
                             "--version",
                             "--device PATH",
                             "--rates FILE",
                             "--rules RULES",
                             "--keep FILE",
                             "--max-age DAYS",
                             "0 to 3650",
                             "--log FILE"})
        QVERIFY2(usage.contains(QLatin1String(text)), text);
    QVERIFY(sendVersion().startsWith(QLatin1String("ledboard-send ")));
    // The text brings its own line end, so whoever prints it need not add one.
    QVERIFY(sendVersion().endsWith(u'\n'));
}

void tst_SendOptions::rates_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<int>("maxAge");
    QTest::addColumn<bool>("standardInput");
    // Without --max-age the limit is 4 days, and without --keep its name is empty.
    QTest::newRow("a bulletin") << QStringList{"--rates", "today.xml", "--rules", "kurallar.csv"}
                                << "today.xml"
                                << "" << 4 << false;
    // a.led is the value of --keep here. Were it taken for FILE, the line would be refused for
    // naming two inputs.
    QTest::newRow("from standard input, for a long holiday")
        << QStringList{"--rates=-", "--rules=kurallar.csv", "--max-age", "9", "--keep", "a.led"}
        << "-"
        << "a.led" << 9 << true;
    // The ending decides only for FILE. A bulletin named rates.csv must leave the table flag off,
    // and --watch and --every may both go with it.
    QTest::newRow("a bulletin ending in .csv is no table")
        << QStringList{"--rates", "rates.csv", "--rules", "k.csv", "--watch", "--every", "5"}
        << "rates.csv"
        << "" << 4 << false;
}

void tst_SendOptions::rates()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, keep);
    QFETCH(int, maxAge);
    QFETCH(bool, standardInput);
    // --log is added to each row, which shows that it goes with the other options and does not
    // disturb them.
    const SendOptions options = parseSendOptions(arguments + QStringList{"--log", "send.log"});
    QVERIFY(options.rates);
    QVERIFY(!options.table);
    // The bulletin's name lands in the same field as an ordinary FILE; the rates flag tells the
    // two apart.
    QCOMPARE(options.file, file);
    QCOMPARE(options.keep, keep);
    QCOMPARE(options.maxAgeDays, maxAge);
    QCOMPARE(options.fromStandardInput(), standardInput);
    QCOMPARE(options.log, "send.log");
    QVERIFY(options.device.isEmpty());
    QCOMPARE(parseSendOptions({"--device", "/dev/serial/by-id/usb-x", "a.led"}).device,
             "/dev/serial/by-id/usb-x");
}

QTEST_APPLESS_MAIN(tst_SendOptions)
#include "tst_sendoptions.moc"
