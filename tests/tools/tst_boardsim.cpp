#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace
{

QByteArray frame(char row, const QByteArray &left, const QByteArray &right)
{
    return QByteArray("\r\v0") + row + left + right + "\n";
}

// The real simulator in its own process, with a private home so its ports folder is the test's.
class Simulator
{
public:
    Simulator(const QString &home, const QString &configHome = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (configHome.isEmpty())
            environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        else
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        process.setProcessEnvironment(environment);
    }
    ~Simulator()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // As on a machine with no display at all, such as a cron job's.
    void withoutDisplay()
    {
        QProcessEnvironment environment = process.processEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
    }

    void start(const QStringList &arguments)
    {
        process.start(QStringLiteral(LEDBOARD_SIM), arguments);
        QVERIFY(process.waitForStarted());
    }

    // Waits until the simulator has printed `count` lines in all, and returns every line so far.
    QStringList waitForLines(int count, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (lines.size() < count && !deadline.hasExpired()) {
            if (!process.canReadLine() && !process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            while (process.canReadLine())
                lines.append(QString::fromLatin1(process.readLine()).chopped(1));
        }
        return lines;
    }

    // Ends it with a signal, or waits for it to end by itself; returns every line printed.
    QStringList finish(int signalNumber = 0)
    {
        if (signalNumber != 0)
            ::kill(pid_t(process.processId()), signalNumber);
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(5000))
            return {QStringLiteral("<still running>")};
        while (process.canReadLine())
            lines.append(QString::fromLatin1(process.readLine()).chopped(1));
        return lines;
    }

    QProcess process;
    QStringList lines;
};

// A sender as ledboard is one: opens the port for a send, writes, closes it again.
void send(const QString &path, const QByteArray &bytes, int pauseMs = 0)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY);
    QVERIFY2(fd >= 0, qPrintable(path));
    for (const char byte : bytes) {
        QCOMPARE(::write(fd, &byte, 1), 1);
        if (pauseMs > 0)
            QTest::qSleep(pauseMs);
    }
    ::close(fd);
}

// A pseudo-terminal of the test's own; not inherited by the simulator, so closing it here
// really closes it.
QString openPseudoTerminal(int &master, int &slave)
{
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return QString();
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return QString::fromLocal8Bit(::ttyname(slave));
}

QString linkTarget(const QString &path)
{
    return QFileInfo(path).symLinkTarget();
}

bool exists(const QString &path)
{
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

double field(const QString &summary, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1=([0-9.]+)\\b").arg(name));
    const QRegularExpressionMatch match = pattern.match(summary);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// The processor time a process has used so far, in the system's clock ticks.
long long processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name in parentheses may hold blanks; the counts follow its closing one.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the whole line.
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// The ticks the process uses over the given time.
long long processorTicksOver(qint64 pid, int milliseconds)
{
    const long long before = processorTicks(pid);
    QTest::qSleep(milliseconds);
    return processorTicks(pid) - before;
}

} // namespace

class tst_BoardSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void receivesThroughLink_data();
    void receivesThroughLink();
    void endsByItself_data();
    void endsByItself();
    void windowMode();
    void exactTimes();
    void existingLink_data();
    void existingLink();
    void watchesDevice();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void help();

private:
    std::unique_ptr<QTemporaryDir> home_;
};

void tst_BoardSim::init()
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
}

void tst_BoardSim::receivesThroughLink_data()
{
    QTest::addColumn<QString>("configHome"); // below the temporary home; empty: not set
    QTest::addColumn<QString>("portsFolder");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("HOME, SIGTERM") << ""
                                   << ".config/ledboard/ports"
                                   << "com1" << SIGTERM;
    QTest::newRow("XDG_CONFIG_HOME, SIGINT") << "xdg"
                                             << "xdg/ledboard/ports"
                                             << "com3" << SIGINT;
    QTest::newRow("SIGHUP") << ""
                            << ".config/ledboard/ports"
                            << "com12" << SIGHUP;
}

void tst_BoardSim::receivesThroughLink()
{
    QFETCH(QString, configHome);
    QFETCH(QString, portsFolder);
    QFETCH(QString, port);
    QFETCH(int, signalNumber);

    const QString home = home_->path();
    Simulator simulator(home, configHome.isEmpty() ? QString() : home + '/' + configHome);
    simulator.start({"--headless", "--link", port});
    const QStringList first = simulator.waitForLines(1);
    QCOMPARE(first.size(), 1);
    const QString device = first.first();
    QVERIFY2(device.startsWith("/dev/pts/"), qPrintable(device));
    const QString link = home + '/' + portsFolder + '/' + port;
    QCOMPARE(linkTarget(link), device);

    // Each send opens and closes the line, as ledboard does: the simulator keeps listening, and
    // bytes written just before a close still arrive.
    send(link, frame('0', "//////1", "0000002"), 1);
    QTest::qSleep(200);
    send(link, frame('9', "1234567", "///////") + "junk" + frame('X', "1234567", "1234567"), 1);
    QCOMPARE(simulator.waitForLines(4),
             (QStringList{
                 device,
                 R"(frame 00 "      1" "0000002")",
                 R"(frame 09 "1234567" "       ")",
                 R"(malformed row-code 19 "\x0d\x0b0X12345671234567\x0a")",
             }));
    QVERIFY(exists(link));

    const QStringList all = simulator.finish(signalNumber);
    QCOMPARE(simulator.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.process.exitCode(), 0);
    QCOMPARE(all.size(), 5);
    const QString summary = all.last();
    QVERIFY2(summary.startsWith("summary bytes=61 frames=2 malformed=1 skipped=4 "),
             qPrintable(summary));
    // The frames went out 200 ms and four junk bytes apart. A busy machine can delay single reads
    // on the far side and bunch bytes, so the gaps are held to the pacing only loosely here; the
    // decoder's own tests check the figures exactly.
    for (const char *name : {"byte_gap_min_ms", "byte_gap_median_ms", "frame_gap_min_ms"})
        QVERIFY2(field(summary, name) >= 0, qPrintable(summary));
    QVERIFY2(field(summary, "frame_gap_median_ms") >= 10, qPrintable(summary));
    QVERIFY(!exists(link));
}

void tst_BoardSim::exactTimes()
{
    // Reading without sleeping lasts from an opening or a byte until a second without one:
    // before a sender comes and a second after the last byte the simulator costs nothing, and a
    // stop in between ends it as at any other time.
    Simulator simulator(home_->path());
    simulator.start({"--headless", "--link", "com1", "--exact-times"});
    QCOMPARE(simulator.waitForLines(1).size(), 1);
    const qint64 pid = simulator.process.processId();
    const int ticksPerSecond = int(::sysconf(_SC_CLK_TCK));
    QVERIFY2(processorTicksOver(pid, 500) <= ticksPerSecond / 20, "busy before any sender");

    const QString link = home_->path() + "/.config/ledboard/ports/com1";
    send(link, frame('1', "1111111", "///////"), 2);
    QCOMPARE(simulator.waitForLines(2).last(), QString(R"(frame 01 "1111111" "       ")"));
    QTest::qSleep(1200);
    QVERIFY2(processorTicksOver(pid, 500) <= ticksPerSecond / 20, "busy a second after a byte");

    send(link, frame('2', "2222222", "0000000"), 2);
    QCOMPARE(simulator.waitForLines(3).last(), QString(R"(frame 02 "2222222" "0000000")"));
    const QStringList all = simulator.finish(SIGTERM);
    QCOMPARE(simulator.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simulator.process.exitCode(), 0);
    QVERIFY2(all.last().startsWith("summary bytes=38 frames=2 malformed=0 skipped=0 "),
             qPrintable(all.join('\n')));
    // Every byte went out at least 2 ms after the one before; timed as they arrived, the median
    // gap shows it.
    QVERIFY2(field(all.last(), "byte_gap_median_ms") >= 2, qPrintable(all.last()));
}

void tst_BoardSim::endsByItself_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("framesSeen");
    QTest::addColumn<QString>("summary");

    // Ending after a number of frames takes no byte beyond the last of them.
    QTest::newRow("after two frames")
        << QStringList{"--frames", "2"} << 2 << "summary bytes=38 frames=2 malformed=0 skipped=0 ";
    QTest::newRow("when idle") << QStringList{"--idle-exit", "300"} << 3
                               << "summary bytes=61 frames=3 malformed=0 skipped=4 ";
}

void tst_BoardSim::endsByItself()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, framesSeen);
    QFETCH(QString, summary);

    Simulator simulator(home_->path());
    simulator.start(QStringList{"--headless", "--link", "com1"} + arguments);
    QCOMPARE(simulator.waitForLines(1).size(), 1);
    // Waiting for the first byte does not count as idle.
    QTest::qSleep(500);
    QCOMPARE(simulator.process.state(), QProcess::Running);

    const QString link = home_->path() + "/.config/ledboard/ports/com1";
    const int fd = ::open(QFile::encodeName(link).constData(), O_WRONLY | O_NOCTTY);
    QVERIFY(fd >= 0);
    const QByteArray bytes = frame('1', "1111111", "1111111") + frame('2', "2222222", "2222222") +
                             "junk" + frame('3', "3333333", "3333333");
    QCOMPARE(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    if (framesSeen < 3) {
        // The summary comes at once, but the line stays while the sender still has it open.
        QVERIFY(simulator.waitForLines(framesSeen + 2).last().startsWith(summary));
        QTest::qWait(300);
        QCOMPARE(simulator.process.state(), QProcess::Running);
        QVERIFY(exists(link));
    }
    ::close(fd);

    const QStringList all = simulator.finish();
    QCOMPARE(simulator.process.exitCode(), 0);
    QCOMPARE(all.filter(QRegularExpression("^frame ")).size(), framesSeen);
    QCOMPARE(all.filter(QRegularExpression("^summary ")).size(), 1);
    QVERIFY2(all.last().startsWith(summary), qPrintable(all.join('\n')));
    QVERIFY(!exists(link));
}

void tst_BoardSim::windowMode()
{
    // The same line and link with the board in a window (offscreen here); standard output then
    // carries the path alone.
    Simulator simulator(home_->path());
    simulator.start({"--link", "com1", "--frames", "1"});
    QCOMPARE(simulator.waitForLines(1).size(), 1);
    const QString link = home_->path() + "/.config/ledboard/ports/com1";
    QCOMPARE(linkTarget(link), simulator.lines.first());
    send(link, frame('0', "1234567", "7654321"));
    QCOMPARE(simulator.finish().size(), 1);
    QCOMPARE(simulator.process.exitCode(), 0);
    QVERIFY(!exists(link));
}

void tst_BoardSim::existingLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("link to nothing, left by a crash") << "dangling" << true;
    QTest::newRow("link to another pseudo-terminal") << "pty" << true;
    QTest::newRow("link to a real device") << "device" << false;
    QTest::newRow("link to an unplugged adapter") << "unplugged" << false;
    QTest::newRow("plain file") << "file" << false;
}

void tst_BoardSim::existingLink()
{
    QFETCH(QString, kind);
    QFETCH(bool, replaced);

    const QString folder = home_->path() + "/.config/ledboard/ports";
    QVERIFY(QDir().mkpath(folder));
    const QString link = folder + "/com2";
    int master = -1;
    int slave = -1;
    const QString otherPty = openPseudoTerminal(master, slave);
    QVERIFY(!otherPty.isEmpty());
    if (kind == "dangling")
        QVERIFY(QFile::link("/dev/pts/nonexistent", link));
    else if (kind == "pty")
        QVERIFY(QFile::link(otherPty, link));
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/null", link));
    else if (kind == "unplugged")
        QVERIFY(
            QFile::link("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0", link));
    else
        TestFiles::write(link, "mine");
    const QString before = linkTarget(link);

    Simulator simulator(home_->path());
    simulator.start({"--headless", "--link", "com2"});
    const QStringList lines = simulator.waitForLines(1);
    if (replaced) {
        QCOMPARE(lines.size(), 1);
        QCOMPARE(linkTarget(link), lines.first());
        simulator.finish(SIGTERM);
        QVERIFY(!exists(link));
    } else {
        QVERIFY(simulator.finish().isEmpty());
        QCOMPARE(simulator.process.exitCode(), 1);
        QVERIFY(simulator.process.readAllStandardError().contains(QFile::encodeName(link)));
        QCOMPARE(linkTarget(link), before);
        if (kind == "file")
            QCOMPARE(TestFiles::read(link), QByteArray("mine"));
    }
    ::close(master);
    ::close(slave);
}

void tst_BoardSim::watchesDevice()
{
    // Another pseudo-terminal stands in for a real serial line; the simulator reads its device
    // side while the test plays the far end.
    int master = -1;
    int slave = -1;
    const QString device = openPseudoTerminal(master, slave);
    QVERIFY(!device.isEmpty());

    Simulator simulator(home_->path());
    simulator.start({"--headless", "--device", device});
    QCOMPARE(simulator.waitForLines(1), QStringList{device});
    const QByteArray bytes = frame('5', "///4242", "\xdd//////");
    QCOMPARE(::write(master, bytes.constData(), bytes.size()), bytes.size());
    QCOMPARE(simulator.waitForLines(2).value(1), R"(frame 05 "   4242" "\xdd      ")");

    // The far end going away ends the watch with a word, still giving the summary.
    ::close(master);
    const QStringList all = simulator.finish();
    QCOMPARE(simulator.process.exitCode(), 1);
    QVERIFY(simulator.process.readAllStandardError().startsWith("ledboard-sim: "));
    QVERIFY2(all.last().startsWith("summary bytes=19 frames=1 "), qPrintable(all.last()));
    QVERIFY(QDir(home_->path()).isEmpty());
    ::close(slave);
}

void tst_BoardSim::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("link outside the ports folder") << QStringList{"--link", "../com1"} << 2;
    QTest::newRow("port number 0") << QStringList{"--link", "com0"} << 2;
    QTest::newRow("no frame count") << QStringList{"--frames", "0"} << 2;
    QTest::newRow("unknown option") << QStringList{"--board"} << 2;
    QTest::newRow("link with a watched device")
        << QStringList{"--device", "/dev/null", "--link", "com1"} << 2;
    QTest::newRow("missing device") << QStringList{"--device", "/dev/nonexistent"} << 1;
    QTest::newRow("not a serial device") << QStringList{"--device", "/dev/null"} << 1;
}

void tst_BoardSim::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    Simulator simulator(home_->path());
    simulator.start(QStringList{"--headless"} + arguments);
    QVERIFY(simulator.finish().isEmpty());
    QCOMPARE(simulator.process.exitCode(), exitCode);
    QVERIFY(simulator.process.readAllStandardError().startsWith("ledboard-sim: "));
    QVERIFY(QDir(home_->path()).isEmpty());
}

void tst_BoardSim::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");

    // Options are read before the window is asked for, so each ends as its help says anywhere.
    QTest::newRow("unknown option") << QStringList{"--board"} << 2 << QByteArray()
                                    << QByteArray("ledboard-sim: Unknown option 'board'.\n");
    QTest::newRow("bad value") << QStringList{"--frames", "0"} << 2 << QByteArray()
                               << QByteArray(
                                      "ledboard-sim: --frames takes a number from 1 upward\n");
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QByteArray("ledboard-sim " LEDBOARD_VERSION "\n") << QByteArray();
    QTest::newRow("window without a display")
        << QStringList{"--frames", "1"} << 1 << QByteArray()
        << QByteArray("ledboard-sim: no display to show the board on (set DISPLAY, or use "
                      "--headless)\n");
}

void tst_BoardSim::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    Simulator simulator(home_->path());
    simulator.withoutDisplay();
    simulator.start(arguments);
    QVERIFY(simulator.process.waitForFinished(5000));
    QCOMPARE(simulator.process.exitCode(), exitCode);
    QCOMPARE(simulator.process.readAllStandardOutput(), output);
    QCOMPARE(simulator.process.readAllStandardError(), error);
    QVERIFY(QDir(home_->path()).isEmpty());
}

void tst_BoardSim::help()
{
    // Started by a path of its own, it still names itself as its man page does; every line fits
    // an 80-column terminal, and every option with a value gives the values it takes.
    const QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/sim-by-another-name");
    QVERIFY(QFile::link(QStringLiteral(LEDBOARD_SIM), path));
    QProcess process;
    process.start(path, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(help.startsWith(u"Usage: ledboard-sim [options]\n"), qPrintable(help));
    QVERIFY2(!help.contains(u"sim-by-another-name"), qPrintable(help));
    for (const QString &line : help.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    for (const char *option : {"--link <comN>", "--frames <n>", "--idle-exit <ms>"}) {
        const QRegularExpression described(QRegularExpression::escape(QLatin1String(option)) +
                                           QStringLiteral(R"( .*(from 1 upward|\(1 upward\)))"));
        QVERIFY2(described.match(help).hasMatch(), option);
    }
}

QTEST_GUILESS_MAIN(tst_BoardSim)
#include "tst_boardsim.moc"
