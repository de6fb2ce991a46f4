/*
 * Runs parseSimOptions over a table of command lines and compares what comes back with what each
 * row expects. parse_data() adds the rows, most through three helpers: for a run that goes on, for
 * a refusal and for a help text. Qt Test then calls parse() once per row. It compares exit status,
 * message and help text first, and the options only where no exit status was set, so the option
 * columns of the other rows are mere fillers.
 */
#include "simoptions.h"

#include <QTest>

// The simulator's command line as its start-up reads it: every option, the values each refuses,
// and the help.
class tst_SimOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void tst_SimOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    // -1: the program goes on.
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("linkName");
    // 0: no limit.
    QTest::addColumn<int>("frameLimit");
    QTest::addColumn<int>("idleLimit");
    QTest::addColumn<bool>("exactTimes");

    const auto goesOn = [](const char *name, const QStringList &arguments, bool headless,
                           const QString &device, const QString &linkName, int frames, int idle,
                           bool exactTimes = false) {
        // Values go in by position, so their order and types must match the addColumn calls above.
        QTest::newRow(name) << arguments << -1 << QString() << false << headless << device
                            << linkName << frames << idle << exactTimes;
    };
    const auto refused = [](const char *name, const QStringList &arguments,
                            const QString &message) {
        QTest::newRow(name) << arguments << 2 << message << false << false << QString() << QString()
                            << 0 << 0 << false;
    };
    const auto help = [](const char *name, const QStringList &arguments) {
        QTest::newRow(name) << arguments << 0 << QString() << true << false << QString()
                            << QString() << 0 << 0 << false;
    };

    goesOn("nothing: a window on its own line", {}, false, {}, {}, 0, 0);
    goesOn("--headless", {"--headless"}, true, {}, {}, 0, 0);
    goesOn("--link", {"--link", "com3"}, false, {}, "com3", 0, 0);
    goesOn("--link=", {"--link=com16"}, false, {}, "com16", 0, 0);
    goesOn("--device", {"--device", "/dev/ttyUSB0"}, false, "/dev/ttyUSB0", {}, 0, 0);
    goesOn("--frames", {"--frames", "10"}, false, {}, {}, 10, 0);
    goesOn("--idle-exit", {"--idle-exit", "300"}, false, {}, {}, 0, 300);
    goesOn("--exact-times", {"--exact-times"}, false, {}, {}, 0, 0, true);
    goesOn("all of a headless run",
           {"--headless", "--link", "com1", "--frames", "2", "--idle-exit", "5", "--exact-times"},
           true, {}, "com1", 2, 5, true);

    refused("unknown option", {"--board"}, "Unknown option 'board'.");
    refused("option without its value", {"--frames"}, "Missing value after '--frames'.");
    refused("argument", {"com1"}, "unexpected argument com1");
    refused("empty device", {"--device", ""}, "--device takes the path of a serial device");
    refused("link outside the ports folder", {"--link", "../com1"},
            "--link takes a port name such as com1");
    refused("port number 0", {"--link", "com0"}, "--link takes a port name such as com1");
    // Each option passes alone in a row above, so only the pair can cause this refusal.
    refused("link with a watched device", {"--device", "/dev/ttyS0", "--link", "com1"},
            "--link works with the simulator's own line only, not with --device");
    refused("no frame count", {"--frames", "0"}, "--frames takes a number from 1 upward");
    refused("frame count not a number", {"--frames", "ten"},
            "--frames takes a number from 1 upward");
    refused("negative idle time", {"--idle-exit", "-1"},
            "--idle-exit takes milliseconds from 1 upward");

    help("--help", {"--help"});
    help("-h", {"-h"});
    // Help wins over a bad value: "--frames 0" alone expects status 2, with --help it expects 0
    // and no message.
    help("help over a value refused", {"--frames", "0", "--help"});
    // The version text comes back in help too, so that column is true; parse() tells the two apart
    // by the argument.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QString() << true << false
                               << QString() << QString() << 0 << 0 << false;
    // An option that is not known wins over help, even when --help stands before it.
    refused("unknown option even with help", {"--help", "--board"}, "Unknown option 'board'.");
}

void tst_SimOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, message);
    QFETCH(bool, help);

    // The program's name comes first, as in a process's own arguments, so the rows hold only what
    // follows it.
    const SimCommandLine commandLine =
        parseSimOptions(QStringList{QStringLiteral("ledboard-sim")} + arguments);
    QCOMPARE(commandLine.exitStatus.value_or(-1), exitStatus);
    QCOMPARE(commandLine.message, message);
    if (help && arguments.contains(u"--version")) {
        QCOMPARE(commandLine.help, QStringLiteral("ledboard-sim " LEDBOARD_VERSION "\n"));
    } else if (help) {
        QVERIFY2(commandLine.help.contains(u"Shows what an LED board would show"),
                 qPrintable(commandLine.help));
        // Options with a value are looked for together with their placeholder, so rewording
        // "<comN>" in the help fails here.
        for (const char *option : {"--headless", "--link <comN>", "--device <path>", "--frames <n>",
                                   "--idle-exit <ms>", "--exact-times", "--version"})
            QVERIFY2(commandLine.help.contains(QLatin1String(option)), option);
    } else {
        QCOMPARE(commandLine.help, QString());
    }
    // This asks whether a status is set, not whether it is non-zero: the 0 of a help row ends here
    // as well.
    if (commandLine.exitStatus)
        return;
    QFETCH(bool, headless);
    QFETCH(QString, device);
    QFETCH(QString, linkName);
    QFETCH(int, frameLimit);
    QFETCH(int, idleLimit);
    QFETCH(bool, exactTimes);
    const SimOptions &options = commandLine.options;
    QCOMPARE(options.headless, headless);
    QCOMPARE(options.device, device);
    QCOMPARE(options.linkName, linkName);
    // An unset limit reads as 0, the table's mark for no limit; the row refusing "--frames 0"
    // keeps the two from being confused.
    QCOMPARE(options.frameLimit.value_or(0), frameLimit);
    QCOMPARE(options.idleLimit.value_or(0), idleLimit);
    QCOMPARE(options.exactTimes, exactTimes);
}

// No application object is created, so the parsing must work without one.
QTEST_APPLESS_MAIN(tst_SimOptions)
#include "tst_simoptions.moc"
