/*
 * Drives TComPort against pseudo-terminals on Linux, with a PtyBoard standing at the far end of
 * the line and recording what arrives. A port name such as com1 is resolved through a link in a
 * ports folder, which is moved to a private home before the other tests run. The tests cover name
 * and path mapping, failure messages, lock files, exclusive holding, the line settings, timeouts
 * and reopening. Cases that need a second program start helper processes and read their output.
 * Failures are checked by their full message, whose number is the Linux errno value.
 */
#include "comportfailure.h"
#include "ecomport.h"
#include "portlockfile.h"
#include "portnaming.h"
#include "ptyboard.h"
#include "tcomport.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Qt Test runs the private slots in the order they are declared, initTestCase before the others. A
// slot with a partner ending in _data runs once for each row that the partner adds.
class tst_ComPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portNames_data();
    void portNames();
    void devicePaths_data();
    void devicePaths();
    void messages_data();
    void messages();
    void lockOwners_data();
    void lockOwners();
    void lineCarriesEveryByte();
    void openedForReadingAndWriting();
    void openHeldPort();
    void heldOrForbidden_data();
    void heldOrForbidden();
    void openMissing_data();
    void openMissing();
    void otherProgramsLock_data();
    void otherProgramsLock();
    void linkToNoTerminal_data();
    void linkToNoTerminal();
    void noTerminalOpenedOnce_data();
    void noTerminalOpenedOnce();
    void byteNotTakenInTime();
    void writeOnClosedPort();
    void lineKeepsItsSettings_data();
    void lineKeepsItsSettings();
    void newNameReopens();

private:
    // Owned by the test object, so the folder outlives each test and is deleted with its contents
    // when the object is destroyed.
    QTemporaryDir m_home;
};

void tst_ComPort::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    // This has to come before the ports folder is used: the tests below create and delete links
    // named com1 to com4 there. The check that follows stops the run if the folder still lies
    // outside the private home.
    TestFiles::usePrivateHome(m_home.path());
    QVERIFY(portsFolder().startsWith(m_home.path()));
}

void tst_ComPort::portNames_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "com1";
    QTest::newRow("16") << 16 << "com16";
    QTest::newRow("17") << 17 << "com17";
    QTest::newRow("20") << 20 << "com20";
    // Numbers below 1 name no port. QString compares null and empty as equal, so either passes.
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("negative") << -3 << QString();
}

void tst_ComPort::portNames()
{
    QFETCH(qint32, number);
    QFETCH(QString, name);
    QCOMPARE(portNameFor(number), name);
}

void tst_ComPort::devicePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("device");
    const QString folder = portsFolder();
    // Without a link the device number is one less than the port number: com1 gives ttyS0 and
    // com17 gives ttyS16. The case of the name makes no difference.
    QTest::newRow("no link") << "com1" << QString() << "/dev/ttyS0";
    QTest::newRow("no link, 17") << "com17" << QString() << "/dev/ttyS16";
    QTest::newRow("upper case") << "COM1" << QString() << "/dev/ttyS0";
    // With a link the result is the path of the link itself, not its target. The next row shows
    // that the target need not exist, so a dangling link is noticed when the port is opened, not
    // here.
    QTest::newRow("link") << "com3"
                          << "/dev/null" << folder + "/com3";
    QTest::newRow("dangling link") << "com4"
                                   << "/nonexistent/ttyUSB0" << folder + "/com4";
    QTest::newRow("com0") << "com0" << QString() << QString();
    QTest::newRow("no number") << "com" << QString() << QString();
    // QString::toInt would accept "+2" as 2, so a conversion alone is not enough to reject this
    // name.
    QTest::newRow("sign") << "com+2" << QString() << QString();
    QTest::newRow("other name") << "lpt1" << QString() << QString();
}

void tst_ComPort::devicePaths()
{
    QFETCH(QString, name);
    QFETCH(QString, linkTarget);
    QFETCH(QString, device);
    if (!linkTarget.isEmpty())
        QVERIFY(PtyBoard::linkPort(name, linkTarget));
    // The result is fetched before the link is removed and compared afterwards. A failing QCOMPARE
    // returns from the function at once, and would otherwise leave the link behind for later rows
    // and tests.
    const QString found = devicePathFor(name);
    if (!linkTarget.isEmpty())
        PtyBoard::unlinkPort(name);
    QCOMPARE(found, device);
}

void tst_ComPort::messages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("message");
    // The first number selects the text and the second is printed in the brackets as a signed
    // decimal, as the row with -1 shows.
    QTest::newRow("1") << 1 << 2 << "Unable to open com port (win error code: 2)";
    QTest::newRow("2") << 2 << 110 << "WriteFile function failed (win error code: 110)";
    QTest::newRow("5") << 5 << 5 << "PurgeComm function failed (win error code: 5)";
    QTest::newRow("7") << 7 << 22 << "SetCommState function failed (win error code: 22)";
    QTest::newRow("8") << 8 << 1 << "SetCommTimeouts failed (win error code: 1)";
    QTest::newRow("9") << 9 << 0 << "SetupComm function failed (win error code: 0)";
    QTest::newRow("11") << 11 << -1 << "GetCommModemStatus function failed (win error code: -1)";
}

void tst_ComPort::messages()
{
    QFETCH(int, error);
    QFETCH(int, systemError);
    QFETCH(QString, message);
    const EComPort failure(error, systemError);
    QCOMPARE(QString::fromUtf8(failure.what()), message);
    QCOMPARE(failure.error(), error);
    QCOMPARE(failure.systemError(), systemError);
}

void tst_ComPort::lockOwners_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("owner");
    // The number is right-aligned in ten columns: six spaces and four digits.
    QTest::newRow("padded") << QByteArray("      4242\n") << qint64(4242);
    QTest::newRow("bare") << QByteArray("4242\n") << qint64(4242);
    QTest::newRow("with program and user")
        << QByteArray("      4242 minicom root\n") << qint64(4242);
    QTest::newRow("three lines") << QByteArray("4242\nsomeprogram\nsomehost\n") << qint64(4242);
    // The four bytes are a little-endian 32-bit number: 0x1092 is 4242. The length is passed
    // explicitly because the array would otherwise end at the first zero byte.
    QTest::newRow("binary") << QByteArray("\x92\x10\0\0", 4) << qint64(4242);
    // This is as long as a binary lock, so length alone cannot tell the two forms apart. Read as
    // binary it would give 842281524; having no zero byte, it must be read as digits.
    QTest::newRow("four digits, no zero byte") << QByteArray("4242") << qint64(4242);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("garbage") << QByteArray("locked by someone\n") << qint64(0);
    QTest::newRow("zero") << QByteArray("0\n") << qint64(0);
    QTest::newRow("negative") << QByteArray("-5\n") << qint64(0);
    // Read as a little-endian signed number these bytes give -256, which names no process. An
    // owner of 0 stands for a lock that names none.
    QTest::newRow("binary negative") << QByteArray("\0\xff\xff\xff", 4) << qint64(0);
    // The number is larger than a 32-bit process id can hold, so it must give 0 and not a
    // truncated id.
    QTest::newRow("beyond any process") << QByteArray("99999999999\n") << qint64(0);
}

void tst_ComPort::lockOwners()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, owner);
    QCOMPARE(lockOwner(bytes), owner);
}

void tst_ComPort::lineCarriesEveryByte()
{
    PtyBoard board;
    QVERIFY(board.isValid());
    TComPort port;
    QCOMPARE(port.port(), QStringLiteral("COM1"));
    port.setPort(QStringLiteral("com1"));
    port.open();
    // Opening a port that is already open must succeed and leave it connected, not fail as busy on
    // its own hold.
    port.open();
    QVERIFY(port.connected());

    // All 256 values are sent because a line that is not raw treats some of them specially, such
    // as carriage return, line feed, the interrupt character and XON/XOFF.
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(char(value));
    for (const char byte : everyByte)
        port.writeByte(byte);
    QCOMPARE(port.write("xyz", 3), 3);
    // The 256 single bytes and the three of "xyz" make 259.
    QVERIFY(board.waitForBytes(259, 2000));
    QCOMPARE(board.received(), everyByte + "xyz");

    // Terminal settings belong to the device and not to a descriptor, so a second descriptor sees
    // what the port has set. O_NOCTTY keeps the device from becoming the test's controlling
    // terminal.
    const int device = ::open(board.devicePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    QVERIFY(device >= 0);
    termios line{};
    QCOMPARE(::tcgetattr(device, &line), 0);
    QCOMPARE(::cfgetospeed(&line), speed_t(B9600));
    // Eight data bits, and with the flags below clear, no parity, one stop bit and no hardware
    // handshake. CLOCAL makes the line ignore the modem control lines.
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    // IXON would let a received XOFF stop the output, IXOFF would send such bytes, ICRNL would
    // turn a received CR into LF and ISTRIP would drop the eighth bit.
    QCOMPARE(line.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), tcflag_t(0));
    // Raw: no byte is changed on its way out, none stands for a signal or an edit.
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    // A pseudo-terminal has no modem lines to read; a real port's DTR and RTS are off.
    int modemLines = 0;
    if (::ioctl(device, TIOCMGET, &modemLines) == 0)
        QCOMPARE(modemLines & (TIOCM_DTR | TIOCM_RTS), 0);
    ::close(device);

    // Closing after finishing must be harmless. The second port then opens the same device, which
    // shows that the first has let go of it.
    port.finish();
    port.close();
    QVERIFY(!port.connected());
    TComPort next;
    next.setPort(QStringLiteral("com1"));
    next.open();
    QVERIFY(next.connected());
}

namespace
{

// The access modes (O_RDONLY, O_WRONLY, O_RDWR) of this process's open files on the device.
QMap<QString, int> accessModesOn(const QString &device)
{
    // Keyed by the descriptor number as text, the way /proc names it.
    QMap<QString, int> modes;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Device nodes count as system entries for QDir, so without the System filter the descriptors
    // looked for here would not be listed.
    for (const QString &fd : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() != device)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            // The kernel prints the flags in octal, hence base 8. From "flags: 0100002", mid(6)
            // leaves the number, and O_ACCMODE keeps its lowest two bits: 2, which is O_RDWR.
            if (line.startsWith("flags:"))
                modes.insert(fd, int(line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE));
        }
    }
    return modes;
}

} // namespace

void tst_ComPort::openedForReadingAndWriting()
{
    PtyBoard board;
    QVERIFY(board.isValid());
    // Descriptors on the device that exist before the port is opened are noted here and taken out
    // again below, so what remains is the port's own.
    const QMap<QString, int> before = accessModesOn(board.devicePath());
    TComPort port;
    port.setPort(QStringLiteral("com1"));
    port.open();
    QMap<QString, int> opened = accessModesOn(board.devicePath());
    for (const QString &fd : before.keys())
        opened.remove(fd);
    // Comparing the whole list also fails if the port keeps a second descriptor on the device.
    QCOMPARE(opened.values(), QList<int>{O_RDWR});
}

void tst_ComPort::openHeldPort()
{
    PtyBoard board;
    TComPort holder;
    holder.setPort(QStringLiteral("com1"));
    holder.open();
    TComPort second;
    second.setPort(QStringLiteral("com1"));
    // Both ports live in one process, so the hold has to work between two objects and not just
    // between programs. 16 is EBUSY.
    QCOMPARE_COMPORT_FAILURE(second.open(), "Unable to open com port (win error code: 16)");
    QVERIFY(!second.connected());
    QCOMPARE_COMPORT_FAILURE(second.writeByte('x'),
                             "WriteFile function failed (win error code: 9)");
    // The wait is expected to run out: neither the refused open nor the write after it may put a
    // byte on the line.
    QVERIFY(!board.waitForBytes(1, 50));
}

namespace
{

// Another program that has the port: none, one that holds it, or one that held it and was
// killed, leaving its lock behind.
enum class Holder { none, running, killed };

} // namespace

void tst_ComPort::heldOrForbidden_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<uint>("deviceMode");
    QTest::addColumn<QString>("outcome");
    const QString busy = QStringLiteral("Unable to open com port (win error code: 16)");
    const QString forbidden = QStringLiteral("Unable to open com port (win error code: 13)");
    QTest::newRow("held by another program") << Holder::running << false << 0600u << busy;
    // Mode 0666 lets the other user open the device as far as permissions go, so the refusal must
    // come from the hold (16, EBUSY) and not from the mode (13, EACCES).
    QTest::newRow("held, tried by another user") << Holder::running << true << 0666u << busy;
    QTest::newRow("device the user may not open") << Holder::none << true << 0600u << forbidden;
    QTest::newRow("free device, another user") << Holder::none << true << 0666u << "opened";
    QTest::newRow("lock left behind, removed") << Holder::killed << false << 0600u << "opened";
    // The device is open to everyone here, so error 13 comes from the lock, which belongs to
    // another user. The row before shows the same leftover being removed when the opener runs as
    // the user who made it.
    QTest::newRow("lock of another user left behind")
        << Holder::killed << true << 0666u << forbidden;
}

void tst_ComPort::heldOrForbidden()
{
    QFETCH(Holder, holder);
    QFETCH(bool, asNobody);
    QFETCH(uint, deviceMode);
    QFETCH(QString, outcome);
    if (asNobody && ::geteuid() != 0)
        QSKIP("opening as user nobody needs root to switch users");

    PtyBoard board;
    QVERIFY(board.isValid());
    const QString device = board.devicePath();
    QCOMPARE(::chmod(QFile::encodeName(device).constData(), mode_t(deviceMode)), 0);
    // A fresh pseudo-terminal is held by no one: a lock for it is a dead program's.
    if (const QString stale = serialLockFile(device); !stale.isEmpty())
        QVERIFY(QFile::remove(stale));
    QProcess holding;
    if (holder != Holder::none) {
        holding.start(QStringLiteral(LEDBOARD_PORT_HOLDER), {device});
        // The holder prints "held" once it has the port. Starting the opener before that would be
        // a race between the two.
        QVERIFY(holding.waitForReadyRead(10000));
        QCOMPARE(holding.readAllStandardOutput(), QByteArray("held\n"));
        QVERIFY(!serialLockFile(device).isEmpty());
    }
    if (holder == Holder::killed) {
        // On Unix this sends SIGKILL, which a program cannot catch, so the holder gets no chance
        // to remove its lock.
        holding.kill();
        QVERIFY(holding.waitForFinished(10000));
        QVERIFY(!serialLockFile(device).isEmpty());
        // A dead program's exclusive hold ends when the device is last closed; the board keeps
        // this one open, so it is ended by hand.
        const int open = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(open >= 0);
        QCOMPARE(::ioctl(open, TIOCNXCL), 0);
        ::close(open);
    }

    QProcess opener;
    const QString program = QStringLiteral(LEDBOARD_PORT_OPENER);
    // User, group and supplementary groups are all changed, since a group kept from root could
    // still grant access to the device.
    if (asNobody)
        opener.start(QStringLiteral("setpriv"), {"--reuid=nobody", "--regid=nogroup",
                                                 "--clear-groups", "--", program, device});
    else
        opener.start(program, {device});
    QVERIFY(opener.waitForFinished(10000));
    // The opener exits with 0 even when the port refuses, and reports the refusal on its standard
    // output. Another exit code as nobody therefore means that it could not be run, and the row is
    // skipped.
    if (asNobody && opener.exitCode() != 0)
        QSKIP(qPrintable("user nobody cannot run the opener here: " +
                         QString::fromLocal8Bit(opener.readAllStandardError())));
    QCOMPARE(opener.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(opener.readAllStandardOutput()).trimmed(), outcome);

    if (holder == Holder::running) {
        // The end of its input tells the holder to finish.
        holding.closeWriteChannel();
        QVERIFY(holding.waitForFinished(10000));
    }
    // A lock can still be there, as in the row where nobody is refused because of it. It is
    // removed so that it does not affect a later test on the same device name.
    if (const QString left = serialLockFile(device); !left.isEmpty())
        QFile::remove(left);
}

void tst_ComPort::openMissing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("linkTarget");
    QTest::newRow("dangling link") << "com1"
                                   << "/nonexistent/ttyUSB0";
    QTest::newRow("name of no device") << "com0" << QString();
}

void tst_ComPort::openMissing()
{
    QFETCH(QString, name);
    QFETCH(QString, linkTarget);
    if (!linkTarget.isEmpty())
        QVERIFY(PtyBoard::linkPort(name, linkTarget));
    TComPort port;
    port.setPort(name);
    // A link to nothing and a name without a device path are to look the same to the caller: 2,
    // ENOENT.
    QCOMPARE_COMPORT_FAILURE(port.open(), "Unable to open com port (win error code: 2)");
    QVERIFY(!port.connected());
    PtyBoard::unlinkPort(name);
}

namespace
{

// A lock file's bytes in the form the given program writes, naming process owner.
QByteArray lockOf(const QString &form, qint64 owner)
{
    const QByteArray number = QByteArray::number(owner);
    if (form == "binary") {
        // The process id as four bytes in the machine's own byte order.
        const qint32 binary = qint32(owner);
        return QByteArray(reinterpret_cast<const char *>(&binary), sizeof binary);
    }
    if (form == "padded")
        return number.rightJustified(10, ' ') + '\n';
    if (form == "padded with program")
        return number.rightJustified(10, ' ') + " minicom root\n";
    if (form == "bare")
        return number + '\n';
    if (form == "empty")
        return {};
    if (form == "garbage")
        return "held\n";
    if (form == "zero")
        return "0\n";
    if (form == "negative")
        return "-5\n";
    // The form with three lines is what remains for a name not matched above.
    return number + "\nsomeprogram\nsomehost\n";
}

} // namespace

void tst_ComPort::otherProgramsLock_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("ownerRuns");
    const QStringList forms{"padded", "bare", "padded with program", "binary", "three lines"};
    for (const QString &form : forms) {
        QTest::addRow("%s, owner running", qPrintable(form)) << form << true;
        QTest::addRow("%s, owner ended", qPrintable(form)) << form << false;
    }
    // A lock that names no process may be one a program is writing still: it holds the port
    // for ten seconds after its last change, then counts as a dead program's.
    for (const char *form : {"empty", "garbage", "zero", "negative"}) {
        // For these forms the flag does not tell whether the owner runs but whether the lock is
        // fresh: true expects the port to be refused, false expects it to open.
        QTest::addRow("%s, just written", form) << QString::fromLatin1(form) << true;
        QTest::addRow("%s, eleven seconds old", form) << QString::fromLatin1(form) << false;
    }
}

void tst_ComPort::otherProgramsLock()
{
    QFETCH(QString, form);
    QFETCH(bool, ownerRuns);
    PtyBoard board;
    QVERIFY(board.isValid());
    const QString device = board.devicePath();
    if (const QString stale = serialLockFile(device); !stale.isEmpty())
        QVERIFY(QFile::remove(stale));
    // The lock is named after the device path without "/dev/", with slashes replaced: /dev/pts/3
    // gives /var/lock/LCK..pts_3.
    QString name = device.mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString lockPath = QStringLiteral("/var/lock/LCK..") + name;
    if (!QFileInfo(QStringLiteral("/var/lock")).isWritable())
        QSKIP("/var/lock may not be written here");
    // Another program's process, running or ended.
    QProcess owner;
    // A real process supplies the id, and it sleeps longer than the row is expected to take. The
    // waits below matter too: once waitForFinished has collected the killed process, its id no
    // longer exists, not even as a zombie.
    owner.start(QStringLiteral("sleep"), {"30"});
    QVERIFY(owner.waitForStarted());
    const qint64 ownerId = owner.processId();
    if (!ownerRuns) {
        owner.kill();
        QVERIFY(owner.waitForFinished());
    }
    const QByteArray lock = lockOf(form, ownerId);
    TestFiles::write(lockPath, lock);
    // A lock that names an ended process is stale at once, so just the nameless ones have to be
    // aged. Eleven seconds is past the limit of ten; UTIME_OMIT leaves the access time alone and
    // changes the modification time.
    if (!ownerRuns && lockOwner(lock) == 0) {
        const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 11, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), old, 0), 0);
    }

    TComPort port;
    port.setPort(QStringLiteral("com1"));
    if (ownerRuns) {
        QCOMPARE_COMPORT_FAILURE(port.open(), "Unable to open com port (win error code: 16)");
        QVERIFY(!port.connected());
        // The lock of a program that holds the port must be left byte for byte as it was.
        QCOMPARE(TestFiles::read(lockPath), lock);
        QVERIFY(!board.waitForBytes(1, 50));
        QFile::remove(lockPath);
        owner.kill();
        owner.waitForFinished();
        return;
    }
    port.open();
    port.writeByte('k');
    port.finish();
    QVERIFY(board.waitForBytes(1, 2000));
    QCOMPARE(board.received(), QByteArray("k"));
    // The port has replaced the stale lock while it was open, and after finish no lock may be left
    // for the device.
    QCOMPARE(serialLockFile(device), QString());
}

void tst_ComPort::linkToNoTerminal_data()
{
    QTest::addColumn<QString>("node");
    QTest::newRow("folder") << "folder";
    QTest::newRow("regular file") << "file";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("/dev/zero") << "zero";
    QTest::newRow("link loop") << "loop";
}

void tst_ComPort::linkToNoTerminal()
{
    QFETCH(QString, node);
    QTemporaryDir folder;
    // The folder itself is the target unless a branch below chooses another.
    QString target = folder.path();
    if (node == "file") {
        target = folder.filePath(QStringLiteral("passwd"));
        TestFiles::write(target, "root:x:0:0::/root:/bin/sh\n");
    } else if (node == "fifo") {
        target = folder.filePath(QStringLiteral("fifo"));
        QVERIFY(TestFiles::makeFifo(target));
    } else if (node == "zero")
        target = QStringLiteral("/dev/zero");
    else if (node == "loop")
        target = QDir(portsFolder()).filePath(QStringLiteral("com3"));
    // In the loop case the target is the path of this very link, so following it never ends.
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), target));
    TComPort port;
    port.setPort(QStringLiteral("com3"));
    // Every one of these targets must give 25, ENOTTY, including the loop, which the system itself
    // reports with a different number.
    QCOMPARE_COMPORT_FAILURE(port.open(), "Unable to open com port (win error code: 25)");
    QVERIFY(!port.connected());
    PtyBoard::unlinkPort(QStringLiteral("com3"));
    // The refused open must not have truncated or written to the file.
    if (node == "file")
        QCOMPARE(TestFiles::read(target), QByteArray("root:x:0:0::/root:/bin/sh\n"));
}

void tst_ComPort::noTerminalOpenedOnce_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/urandom") << "/dev/urandom";
    QTest::newRow("/dev/null") << "/dev/null";
}

// A device whose opening does something, a watchdog's, must not be opened twice to learn that it
// is no terminal: the one open's descriptor is asked.
void tst_ComPort::noTerminalOpenedOnce()
{
    QFETCH(QString, device);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    const QTemporaryDir traces;
    const QString trace = traces.filePath(QStringLiteral("opens"));
    QProcess opener;
    // LeakSanitizer, in the sanitizer build, cannot run under a tracer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + ":detect_leaks=0");
    opener.setProcessEnvironment(environment);
    // Child processes are followed with -f, and -qq silences strace's own messages, so the check
    // for empty error output below holds. The trace goes to a file, apart from the opener's
    // output.
    opener.start(QStringLiteral("strace"), {"-f", "-qq", "-e", "trace=open,openat,openat2", "-o",
                                            trace, LEDBOARD_PORT_OPENER, device});
    QVERIFY(opener.waitForFinished(30000));
    QCOMPARE(opener.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(opener.readAllStandardOutput()).trimmed(),
             QStringLiteral("Unable to open com port (win error code: 25)"));
    QCOMPARE(opener.readAllStandardError(), QByteArray());
    int opens = 0;
    // The quotes are part of the match, so a longer path that merely starts with the device name
    // is not counted.
    for (const QByteArray &line : TestFiles::read(trace).split('\n'))
        opens += line.contains('"' + QFile::encodeName(device) + '"') ? 1 : 0;
    QCOMPARE(opens, 1);
}

void tst_ComPort::byteNotTakenInTime()
{
    PtyBoard board;
    TComPort port;
    port.setPort(QStringLiteral("com1"));
    port.open();
    port.writeByte('a');
    // The first byte shows that the line works before it is stopped, so the failure below is due
    // to the stop.
    QVERIFY(board.waitForBytes(1, 2000));

    board.stopOutput();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE_COMPORT_FAILURE(port.writeByte('b'),
                             "WriteFile function failed (win error code: 110)");
    // The wait is bounded on both sides: giving up too early fails the test just as hanging on
    // does. 110 is ETIMEDOUT.
    QVERIFY2(clock.elapsed() >= 1100 && clock.elapsed() < 2000,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(port.connected());

    // The byte that timed out is gone: it does not reach the board later, ahead of the next one.
    board.resumeOutput();
    port.writeByte('c');
    QVERIFY(board.waitForBytes(2, 2000));
    // The record is cumulative: "a" from before the stop, then "c", with no "b" between them.
    QCOMPARE(board.received(), QByteArray("ac"));
}

void tst_ComPort::writeOnClosedPort()
{
    TComPort port;
    QCOMPARE_COMPORT_FAILURE(port.writeByte('x'), "WriteFile function failed (win error code: 9)");
    // On a port that was never opened, finishing and closing must both return without a failure.
    port.finish();
    port.close();
    QVERIFY(!port.connected());
}

void tst_ComPort::lineKeepsItsSettings_data()
{
    QTest::addColumn<bool>("finished");
    QTest::newRow("finished") << true;
    QTest::newRow("closed") << false;
}

// The line settings the device had before the port was opened (here 38400 bits per second and
// line editing) are not put back when it is let go: the last bytes would go out at that speed.
void tst_ComPort::lineKeepsItsSettings()
{
    QFETCH(bool, finished);
    PtyBoard board;
    const QByteArray path = board.devicePath().toLocal8Bit();
    // This descriptor stays open for the port's whole life, so the settings can be read from the
    // same device after the port has let go.
    const int device = ::open(path.constData(), O_RDWR | O_NOCTTY);
    QVERIFY(device >= 0);
    termios line{};
    QCOMPARE(::tcgetattr(device, &line), 0);
    ::cfsetospeed(&line, B38400);
    ::cfsetispeed(&line, B38400);
    // Line editing is what a raw line must not have, so if the old settings came back, both this
    // flag and the speed would show it.
    line.c_lflag |= ICANON;
    QCOMPARE(::tcsetattr(device, TCSANOW, &line), 0);

    TComPort port;
    port.setPort(QStringLiteral("com1"));
    port.open();
    port.writeByte('x');
    if (finished)
        port.finish();
    else
        port.close();
    QVERIFY(!port.connected());
    QCOMPARE(::tcgetattr(device, &line), 0);
    ::close(device);
    QCOMPARE(::cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(line.c_lflag & ICANON, tcflag_t(0));
    // Delivery is checked after finish alone; with close the test makes no demand on the byte
    // still under way.
    if (finished) {
        QVERIFY(board.waitForBytes(1, 2000));
        QCOMPARE(board.received(), QByteArray("x"));
    }

    // Let go, the device is no longer the port's alone.
    TComPort next;
    next.setPort(QStringLiteral("com1"));
    next.open();
    QVERIFY(next.connected());
}

void tst_ComPort::newNameReopens()
{
    PtyBoard first(QStringLiteral("com1"));
    PtyBoard second(QStringLiteral("com2"));
    TComPort port;
    port.setPort(QStringLiteral("com1"));
    port.open();
    // Setting the name the port already has must not disturb it. A different name on an open port
    // moves it over: com1 is let go and com2 opened without a call to open.
    port.setPort(QStringLiteral("com1"));
    port.setPort(QStringLiteral("com2"));
    QVERIFY(port.connected());
    QCOMPARE(port.port(), QStringLiteral("com2"));
    port.writeByte('x');
    QVERIFY(second.waitForBytes(1, 2000));
    QCOMPARE(second.received(), QByteArray("x"));
    // The first board must have received nothing, and com1 must be free for another port to open.
    QCOMPARE(first.received(), QByteArray());

    TComPort other;
    other.setPort(QStringLiteral("com1"));
    other.open();
    QVERIFY(other.connected());
}

// Provides a main function with a QCoreApplication and no GUI, so the tests run without a display.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(tst_ComPort)
#include "tst_comport.moc"
