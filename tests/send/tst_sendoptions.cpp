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
    void rates_data();
    void rates();
};

void tst_SendOptions::taken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("table");
    QTest::addColumn<int>("port");  // -1: from the settings file
    QTest::addColumn<int>("delay"); // -1: from the settings file
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<bool>("watch");
    QTest::addColumn<qint64>("every"); // milliseconds, 0 for none
    QTest::newRow("a board file") << QStringList{"rates.led"} << "rates.led" << false << -1 << -1
                                  << false << false << false << qint64(0);
    QTest::newRow("a table by its name")
        << QStringList{"Kurlar.CSV", "--port", "3", "--delay", "0"} << "Kurlar.CSV" << true << 3
        << 0 << false << false << false << qint64(0);
    QTest::newRow("standard input as a table") << QStringList{"--csv", "-q", "-"} << "-" << true
                                               << -1 << -1 << true << false << false << qint64(0);
    QTest::newRow("frames") << QStringList{"--frames", "a.led"} << "a.led" << false << -1 << -1
                            << false << true << false << qint64(0);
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
    QCOMPARE(options.portNumber.value_or(-1), port);
    QCOMPARE(options.delay.value_or(-1), delay);
    QCOMPARE(options.quiet, quiet);
    QCOMPARE(options.frames, frames);
    QCOMPARE(options.watch, watch);
    QCOMPARE(options.every.value_or(0ms).count(), every);
    QCOMPARE(options.help, false);
}

void tst_SendOptions::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList{"--quiet"} << "no FILE given";
    QTest::newRow("two files") << QStringList{"a.led", "b.led"} << "more than one FILE given";
    QTest::newRow("unknown option") << QStringList{"--fast", "a.led"} << "Unknown option 'fast'.";
    QTest::newRow("port 0") << QStringList{"--port", "0", "a.led"}
                            << "--port takes a whole number from 1 to 255, not \"0\"";
    QTest::newRow("port of letters") << QStringList{"--port", "com3", "a.led"}
                                     << "--port takes a whole number from 1 to 255, not \"com3\"";
    QTest::newRow("delay 21") << QStringList{"--delay", "21", "a.led"}
                              << "--delay takes a whole number from 0 to 20, not \"21\"";
    QTest::newRow("negative delay") << QStringList{"--delay=-1", "a.led"}
                                    << "--delay takes a whole number from 0 to 20, not \"-1\"";
    QTest::newRow("period 0") << QStringList{"--every", "0", "a.led"}
                              << "--every takes seconds from 0.1 to 86400, not \"0\"";
    QTest::newRow("period missing")
        << QStringList{"a.led", "--every"} << "Missing value after '--every'.";
    QTest::newRow("frames and watch")
        << QStringList{"--frames", "--watch", "a.led"}
        << "--frames sends nothing, so it takes neither --watch nor --every";
    QTest::newRow("watching standard input")
        << QStringList{"--watch", "-"} << "--watch needs a file; standard input does not change";
    QTest::newRow("standard input on a schedule")
        << QStringList{"--every", "5", "-"}
        << "--every needs a file; standard input is read only once";
    QTest::newRow("rates and a file")
        << QStringList{"--rates", "today.xml", "--rules", "r.csv", "a.led"}
        << "--rates FILE takes the place of FILE; give one of them";
    QTest::newRow("rates without rules")
        << QStringList{"--rates", "today.xml"} << "--rates needs --rules RULES";
    QTest::newRow("rules without rates") << QStringList{"--rules", "r.csv", "a.led"}
                                         << "--rules, --keep and --max-age go with --rates";
    QTest::newRow("max-age without rates") << QStringList{"--max-age", "9", "a.led"}
                                           << "--rules, --keep and --max-age go with --rates";
    QTest::newRow("rates as a table")
        << QStringList{"--csv", "--rates", "today.xml", "--rules", "r.csv"}
        << "--csv is for a table FILE; --rates reads a bulletin";
    QTest::newRow("watching the bulletin on standard input")
        << QStringList{"--rates", "-", "--rules", "r.csv", "--watch"}
        << "--watch needs a file; standard input does not change";
    QTest::newRow("the bulletin on standard input on a schedule")
        << QStringList{"--rates", "-", "--rules", "r.csv", "--every", "60"}
        << "--every needs a file; standard input is read only once";
    QTest::newRow("rules from standard input")
        << QStringList{"--rates", "today.xml", "--rules", "-"}
        << "--rules and --keep take files; standard input is for FILE";
    QTest::newRow("empty keep") << QStringList{"--rates", "t.xml", "--rules", "r.csv", "--keep="}
                                << "--rules and --keep take a file's name, not an empty one";
    QTest::newRow("negative max-age")
        << QStringList{"--rates", "t.xml", "--rules", "r.csv", "--max-age", "-1"}
        << "--max-age takes a whole number from 0 to 3650, not \"-1\"";
    QTest::newRow("device and port") << QStringList{"--device", "/dev/ttyUSB0", "--port", "3", "a"}
                                     << "--device and --port both name the port; give one of them";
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

void tst_SendOptions::rates_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<int>("maxAge");
    QTest::addColumn<bool>("standardInput");
    QTest::newRow("a bulletin") << QStringList{"--rates", "today.xml", "--rules", "kurallar.csv"}
                                << "today.xml"
                                << "" << 4 << false;
    QTest::newRow("from standard input, for a long holiday")
        << QStringList{"--rates=-", "--rules=kurallar.csv", "--max-age", "9", "--keep", "a.led"}
        << "-"
        << "a.led" << 9 << true;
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
    const SendOptions options = parseSendOptions(arguments + QStringList{"--log", "send.log"});
    QVERIFY(options.rates);
    QVERIFY(!options.table);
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
