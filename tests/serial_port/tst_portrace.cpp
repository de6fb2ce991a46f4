// Senders started at the same moment on one board, as cron's ledboard-send, another's --every
// and the window program meet: in every round one has the port and sends its ten frames whole,
// every other is refused as busy and sends nothing, and a lock left by a program that died does
// not let two in.
#include "expectedboard.h"
#include "portlockfile.h"
#include "ptyboard.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

class tst_PortRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneSenderAtATime_data();
    void oneSenderAtATime();

private:
    QTemporaryDir m_home;
};

namespace
{

// The lock a program left when it died, in the forms serial programs write; those that name no
// process are older than the time such a lock counts as held.
struct StaleLock {
    const char *form;
    QByteArray bytes;
};

QByteArray deadProcessNumber()
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ended.waitForFinished();
    return QByteArray::number(ended.processId());
}

std::vector<StaleLock> staleLocks()
{
    const QByteArray dead = deadProcessNumber();
    const qint32 binary = dead.toInt();
    return {
        {"padded", dead.rightJustified(10, ' ') + '\n'},
        {"bare", dead + '\n'},
        {"with program and user", dead.rightJustified(10, ' ') + " minicom root\n"},
        {"three lines", dead + "\nsomeprogram\nsomehost\n"},
        {"binary", QByteArray(reinterpret_cast<const char *>(&binary), sizeof binary)},
        {"empty", QByteArray()},
        {"garbage", QByteArray("held\n")},
        {"zero", QByteArray("0\n")},
        {"negative", QByteArray("-5\n")},
    };
}

void placeOldLock(const QString &path, const QByteArray &bytes)
{
    TestFiles::write(path, bytes);
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0);
}

BoardValueTexts boardOf(char digit)
{
    BoardValueTexts texts;
    texts.fill(QByteArray(BoardShape::positionsPerValue, digit));
    return texts;
}

QByteArray boardFileOf(char digit)
{
    QByteArray file;
    for (int field = 0; field < BoardShape::values; ++field)
        file += QByteArray(BoardShape::positionsPerValue, digit) + "\r\n";
    return file;
}

int roundsToRun()
{
    const int asked = qEnvironmentVariableIntValue("LEDBOARD_RACE_ROUNDS");
    return asked > 0 ? asked : 200;
}

} // namespace

void tst_PortRace::initTestCase()
{
    QVERIFY(m_home.isValid());
    TestFiles::usePrivateHome(m_home.path());
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));
    if (!QFileInfo(QStringLiteral("/var/lock")).isWritable())
        QSKIP("/var/lock may not be written here");
}

void tst_PortRace::oneSenderAtATime_data()
{
    QTest::addColumn<int>("senders");
    QTest::newRow("2") << 2;
    QTest::newRow("4") << 4;
    QTest::newRow("8") << 8;
}

void tst_PortRace::oneSenderAtATime()
{
    QFETCH(int, senders);
    PtyBoard board;
    QVERIFY(board.isValid());
    const QString device = board.devicePath();
    QString name = device.mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString lockPath = QStringLiteral("/var/lock/LCK..") + name;
    QFile::remove(lockPath);
    const std::vector<StaleLock> locks = staleLocks();
    const QByteArray busy("Unable to open com port (win error code: 16)\n");
    const QTemporaryDir work;
    // At delay 1 a send lasts about half a second, far longer than the senders take to start.
    const QString delay = QStringLiteral("1");

    const int rounds = roundsToRun();
    qsizetype receivedBefore = 0;
    for (int round = 0; round < rounds; ++round) {
        const StaleLock &stale = locks[size_t(round) % locks.size()];
        placeOldLock(lockPath, stale.bytes);
        // Half the senders are ledboard-send, half the window program's sending code.
        std::vector<std::unique_ptr<QProcess>> running;
        for (int sender = 0; sender < senders; ++sender) {
            auto process = std::make_unique<QProcess>();
            process->setWorkingDirectory(work.path());
            const QString digit(QChar(u'1' + sender));
            if (sender % 2 == 0)
                process->start(QStringLiteral(LEDBOARD_SEND),
                               {"--port", "1", "--delay", delay, "-"});
            else
                process->start(QStringLiteral(LEDBOARD_PORT_SENDER), {digit, delay});
            QVERIFY(process->waitForStarted(10000));
            running.push_back(std::move(process));
        }
        // Their boards are given and their input ended at once: all go for the port together.
        for (int sender = 0; sender < senders; ++sender) {
            QProcess &process = *running[size_t(sender)];
            if (sender % 2 == 0) {
                process.write(boardFileOf(char('1' + sender)));
                QVERIFY(process.waitForBytesWritten(10000));
            }
        }
        for (const auto &process : running)
            process->closeWriteChannel();

        int winner = -1;
        for (int sender = 0; sender < senders; ++sender) {
            QProcess &process = *running[size_t(sender)];
            QVERIFY(process.waitForFinished(20000));
            const QByteArray errors = process.readAllStandardError();
            const QString which = QStringLiteral("round %1 (lock %2), sender %3")
                                      .arg(round)
                                      .arg(QLatin1String(stale.form))
                                      .arg(sender);
            if (process.exitCode() == 0) {
                QVERIFY2(winner < 0, qPrintable(which + QStringLiteral(": a second one sent")));
                QVERIFY2(errors.isEmpty(), qPrintable(which + ": " + errors));
                winner = sender;
                continue;
            }
            QCOMPARE(process.exitCode(), 2);
            const QByteArray expected = sender % 2 == 0 ? "ledboard-send: " + busy : busy;
            QVERIFY2(errors == expected, qPrintable(which + ": " + errors));
        }
        QVERIFY2(winner >= 0, qPrintable(QStringLiteral("round %1: none sent").arg(round)));
        const QByteArray frames = ExpectedBoard::frames(boardOf(char('1' + winner)));
        QVERIFY(board.waitForBytes(receivedBefore + frames.size(), 5000));
        // A moment for any byte a second sender would have put on the line.
        QVERIFY(!board.waitForBytes(receivedBefore + frames.size() + 1, 20));
        QCOMPARE(board.received().mid(receivedBefore), frames);
        receivedBefore += frames.size();
        QCOMPARE(serialLockFile(device), QString());
    }
    qInfo("%d rounds of %d senders: one sent each time, the others were refused as busy", rounds,
          senders);
}

QTEST_GUILESS_MAIN(tst_PortRace)
#include "tst_portrace.moc"
