/*
 * Tests how serial ports are numbered and described to the user: which USB adapter gets which comN
 * link, and what a port number is said to reach. The numbering tests compare a computed plan with
 * expected texts, then run the same rules on a real ports folder. The reach tests build links,
 * pseudo-terminals, device nodes and imitation sysfs trees in temporary folders, change them, and
 * ask again at once, so that an outdated answer shows up. Where another user's view counts, a
 * helper program is run under that user. The tests share the ports folder under a private home,
 * which is emptied before each one.
 */
#include "adapternumbering.h"
#include "adapterports.h"
#include "portnaming.h"
#include "portsfolder.h"
#include "ptyboard.h"
#include "testfiles.h"
#include "ttydevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using Entries = std::vector<PortsFolderEntry>;
using Adapters = std::vector<SerialAdapter>;
// Lets the two lists travel as column values of numbering_data(), stored by addColumn and taken
// out again by QFETCH under these alias names.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Adapters)

namespace
{

// Constants of one file are initialised from top to bottom, so byId has to stay above the two
// names built from it.
const QString byId = QStringLiteral("/dev/serial/by-id/");
// Neither adapter may really be plugged into the machine that runs the tests: reach() links com4
// to this name and expects to be told that it is not there.
const QString adapterA = byId + QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
const QString adapterB = byId + QStringLiteral("usb-Prolific_USB-Serial_Controller-if00-port0");

// Turns links into texts such as "com3 -> /dev/ttyACM0", which QCOMPARE can compare and print. The
// list keeps its order, so a test using it also checks the order in which numbers were given.
QStringList described(const std::vector<AdapterLink> &links)
{
    QStringList texts;
    for (const AdapterLink &link : links)
        texts << link.name() + QStringLiteral(" -> ") + link.target;
    return texts;
}

// Takes the link's own path first and what it points to second, the reverse of QFile::link. The
// target need not exist, which the tests use for dangling links; but something already at path
// makes it fail, so callers remove an old link first.
bool makeLink(const QString &path, const QString &target)
{
    return QFile::link(target, path);
}

// Makes the missing folders above path, then replaces whatever the file held. The file is closed
// when the function returns, so the content is on hand for a reader straight after;
// driversTableFollowed() rewrites a table and reads it again that way.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// Starts the helper as the given user, the test's own when empty, with its com1 linked to device.
void startReacher(QProcess &reacher, const QString &user, const QString &device)
{
    // The build supplies the helper's path as a string literal, which QStringLiteral requires.
    const QString program = QStringLiteral(LEDBOARD_PORT_REACHER);
    // setpriv changes the user and then becomes the helper itself, so the pipes and the exit code
    // seen here are the helper's own. The supplementary groups are cleared because a group
    // inherited from the test's user could open the device and hide the refusal being tested.
    if (user.isEmpty())
        reacher.start(program, {device});
    else
        reacher.start(QStringLiteral("setpriv"), {"--reuid=" + user, "--regid=nogroup",
                                                  "--clear-groups", "--", program, device});
}

// The helper's next answer.
QString nextAnswer(QProcess &reacher)
{
    // Data may arrive in pieces, so one wake-up does not mean a whole line; the loop waits until
    // there is one. Each wait is limited to ten seconds, and a helper that ends or stays silent
    // yields a text with its error output, which the caller's comparison then shows.
    while (!reacher.canReadLine()) {
        if (!reacher.waitForReadyRead(10000))
            return QStringLiteral("helper failed: ") +
                   QString::fromLocal8Bit(reacher.readAllStandardError());
    }
    return QString::fromUtf8(reacher.readLine()).trimmed();
}

// What the helper, run as the given user, is told of its com1 linked to device.
QString reachAs(const QString &user, const QString &device)
{
    QProcess reacher;
    startReacher(reacher, user, device);
    // The helper answers once unasked and then reads until its input ends. Closing the input here
    // makes it finish after that first answer; left open, the wait below would run into its limit.
    reacher.closeWriteChannel();
    if (!reacher.waitForFinished(10000) || reacher.exitCode() != 0)
        return QStringLiteral("helper failed: ") +
               QString::fromLocal8Bit(reacher.readAllStandardError());
    return QString::fromUtf8(reacher.readAllStandardOutput()).trimmed();
}

// The file name in the bytes that system calls take. The array returned is a temporary: its
// constData() may be passed within the same expression but not kept beyond it.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for its namesake, which then runs once for each row, with init() before every run.
class tst_AdapterPorts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void numbering_data();
    void numbering();
    void adapterDevices_data();
    void adapterDevices();
    void linksInPortsFolder();
    void nameTakenMeanwhile();
    void stableNames();
    void reach();
    void reachOfLink_data();
    void reachOfLink();
    void reachOfForbiddenDevice_data();
    void reachOfForbiddenDevice();
    void reachFollowsChanges();
    void reachFollowsPermissions();
    void reachOfReplacedDevice();
    void terminalDrivers_data();
    void terminalDrivers();
    void driversTableFollowed();
    void adapterDescriptions_data();
    void adapterDescriptions();
    void adaptersListed();

private:
    // Removed together with its content when the test object goes, after the last test.
    QTemporaryDir m_home;
};

void tst_AdapterPorts::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    TestFiles::usePrivateHome(m_home.path());
    // init() deletes this folder with all it holds, so a folder outside the private home has to
    // stop the run here. When initTestCase() fails, QTest runs none of the tests, and so no init()
    // either.
    QVERIFY(portsFolder().startsWith(m_home.path()));
}

void tst_AdapterPorts::init()
{
    // Succeeds also when there is no such folder. Each row therefore starts without a ports
    // folder, not with an empty one, and a test that places a link there by itself has to see that
    // the folder exists.
    QVERIFY(QDir(portsFolder()).removeRecursively());
}

void tst_AdapterPorts::numbering_data()
{
    // An entry is the name in the ports folder, the link's own text, and the device it finally
    // leads to. The text is empty for a file that is no link, and the device is empty when the
    // link leads nowhere. An adapter is its device and its stable name.
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Adapters>("adapters");
    QTest::addColumn<QStringList>("links");

    // The letter tells the adapter, the digit the ttyUSB device it currently has; a0 and a1 are
    // one adapter in two sockets.
    const SerialAdapter a0{QStringLiteral("/dev/ttyUSB0"), adapterA};
    const SerialAdapter a1{QStringLiteral("/dev/ttyUSB1"), adapterA};
    const SerialAdapter b0{QStringLiteral("/dev/ttyUSB0"), adapterB};
    const SerialAdapter b1{QStringLiteral("/dev/ttyUSB1"), adapterB};

    QTest::newRow("first adapter")
        << Entries{} << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    // com3 already belongs to the first adapter, so a link is made for the second alone, with the
    // next free number.
    QTest::newRow("second adapter") << Entries{{"com3", adapterA, "/dev/ttyUSB0"}}
                                    << Adapters{a0, b1} << QStringList{"com4 -> " + adapterB};
    QTest::newRow("two at once, in the order of their devices")
        << Entries{} << Adapters{a1, b0}
        << QStringList{"com3 -> " + adapterB, "com4 -> " + adapterA};
    // The devices' numbers count as numbers. Compared as text, "ttyUSB10" would come before
    // "ttyUSB2" and adapterA would get com3.
    QTest::newRow("ttyUSB2 before ttyUSB10")
        << Entries{} << Adapters{{"/dev/ttyUSB10", adapterA}, {"/dev/ttyUSB2", adapterB}}
        << QStringList{"com3 -> " + adapterB, "com4 -> " + adapterA};
    QTest::newRow("replugged into another socket keeps its number")
        << Entries{{"com3", adapterA, "/dev/ttyUSB1"}} << Adapters{a1} << QStringList{};
    // The devices have changed hands in order but each adapter is still matched to its own entry,
    // so no link is to be made, although b0 now comes first by device.
    QTest::newRow("replugged after another keeps its number")
        << Entries{{"com3", adapterA, "/dev/ttyUSB1"}, {"com4", adapterB, "/dev/ttyUSB0"}}
        << Adapters{b0, a1} << QStringList{};
    QTest::newRow("user's com3 kept, adapter gets com4")
        << Entries{{"com3", "/dev/ttyS4", "/dev/ttyS4"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    // The link's text differs from the adapter's stable name, yet it ends at the same device. That
    // is enough for the adapter to count as numbered.
    QTest::newRow("user's link to the device names the adapter")
        << Entries{{"com1", "/dev/ttyUSB0", "/dev/ttyUSB0"}} << Adapters{a0} << QStringList{};
    QTest::newRow("user's link by another name of the device names the adapter")
        << Entries{{"com7", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                    "/dev/ttyUSB0"}}
        << Adapters{a0} << QStringList{};
    // The empty device means the link leads nowhere at present. Its number stays reserved for
    // adapterA, so b0 gets 4 and not the 3 that looks unused.
    QTest::newRow("unplugged adapter's link stays")
        << Entries{{"com3", adapterA, ""}} << Adapters{b0} << QStringList{"com4 -> " + adapterB};
    QTest::newRow("simulator's pseudo-terminal is not an adapter's link")
        << Entries{{"com3", "/dev/pts/4", "/dev/pts/4"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    QTest::newRow("a file that is no link takes its number")
        << Entries{{"com3", "", "/home/op/.config/ledboard/ports/com3"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    // A leading zero, a suffix after the number and an unrelated name each fail to be a port name.
    // If "com03" were read as 3, the adapter would get com4.
    QTest::newRow("names that are no port names take no number")
        << Entries{{"com03", "/dev/ttyS2", "/dev/ttyS2"},
                   {"com3.sim-4711", "/dev/pts/4", "/dev/pts/4"},
                   {"notes.txt", "", "/home/op/.config/ledboard/ports/notes.txt"}}
        << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    // Both entries lead to the adapter's device, but neither is spelled as a port name. They
    // neither use up a number nor spare the adapter a link of its own.
    QTest::newRow("a link by another name gives the adapter no number")
        << Entries{{"COM3", adapterA, "/dev/ttyUSB0"}, {"old-com1", "/dev/ttyUSB0", "/dev/ttyUSB0"}}
        << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    // With 4 and 6 taken, the free numbers from 3 up are 3, 5 and so on. ttyACM0 sorts before
    // ttyUSB0 and gets 3, and b0 gets 5. com6 still counts as taken although its adapter is
    // unplugged.
    QTest::newRow("free numbers between taken ones")
        << Entries{{"com4", "/dev/ttyS3", "/dev/ttyS3"}, {"com6", adapterA, ""}}
        << Adapters{{"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino-if00"}, b0}
        << QStringList{"com3 -> /dev/serial/by-id/usb-Arduino-if00", "com5 -> " + adapterB};
    QTest::newRow("without a stable name, the device")
        << Entries{} << Adapters{{"/dev/ttyACM0", ""}} << QStringList{"com3 -> /dev/ttyACM0"};

    // Fills the whole range given to adapters, both ends included. The adapter is then left
    // without a link, and no number past the range is used.
    Entries allTaken;
    for (qint32 number = firstAdapterPortNumber; number <= lastAdapterPortNumber; ++number)
        allTaken.push_back({QStringLiteral("com%1").arg(number), "/dev/null", "/dev/null"});
    QTest::newRow("no number left") << allTaken << Adapters{a0} << QStringList{};
}

void tst_AdapterPorts::numbering()
{
    QFETCH(Entries, entries);
    QFETCH(Adapters, adapters);
    QFETCH(QStringList, links);
    QCOMPARE(described(adapterLinksToMake(entries, adapters)), links);
}

void tst_AdapterPorts::adapterDevices_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("adapter");
    QTest::newRow("ttyUSB") << "/dev/ttyUSB0" << true;
    QTest::newRow("ttyACM") << "/dev/ttyACM3" << true;
    QTest::newRow("built-in port") << "/dev/ttyS0" << false;
    QTest::newRow("pseudo-terminal") << "/dev/pts/4" << false;
}

void tst_AdapterPorts::adapterDevices()
{
    // The answers must be the same whether or not the machine has these devices.
    QFETCH(QString, device);
    QFETCH(bool, adapter);
    QCOMPARE(isUsbSerialAdapter(device), adapter);
}

void tst_AdapterPorts::linksInPortsFolder()
{
    // Pseudo-terminals stand in for adapters, listed under stable names of their own; adapters
    // have no links to begin with.
    QTemporaryDir stable;
    QVERIFY(stable.isValid());
    // A PtyBoard links its port name as soon as it is made. Left in place, com19 would already
    // lead to the first device, which would then count as numbered and get no com3; hence the two
    // unlinkPort calls.
    PtyBoard deviceA(QStringLiteral("com19"));
    PtyBoard deviceB(QStringLiteral("com20"));
    PtyBoard::unlinkPort(QStringLiteral("com19"));
    PtyBoard::unlinkPort(QStringLiteral("com20"));
    const QString nameA = stable.filePath(QStringLiteral("usb-A"));
    const QString nameB = stable.filePath(QStringLiteral("usb-B"));
    QVERIFY(makeLink(nameA, deviceA.devicePath()));
    QVERIFY(makeLink(nameB, deviceB.devicePath()));
    const SerialAdapter a{deviceA.devicePath(), nameA};
    const SerialAdapter b{deviceB.devicePath(), nameB};
    const QDir folder(portsFolder());

    // The folder is made with the first link; the adapter then keeps its number.
    QCOMPARE(described(numberAdaptersIn(folder.path(), {a})), QStringList{"com3 -> " + nameA});
    QCOMPARE(QFile::symLinkTarget(folder.filePath("com3")), nameA);
    QCOMPARE(described(numberAdaptersIn(folder.path(), {a})), QStringList{});

    // The user's own com4 stays as it is; the second adapter gets com5.
    QVERIFY(makeLink(folder.filePath("com4"), "/dev/ttyS3"));
    // Number 3 is the first adapter's and 4 the user's, which leaves 5 for the second. The
    // returned list holds just the links made by this call, so com3 is not in it.
    QCOMPARE(described(numberAdaptersIn(folder.path(), {a, b})), QStringList{"com5 -> " + nameB});
    QCOMPARE(linkTarget(folder.filePath("com4")), QStringLiteral("/dev/ttyS3"));

    // Unplugged, the first adapter keeps com3 reserved; a simulator's link is left alone.
    QVERIFY(QFile::remove(nameA));
    PtyBoard simulator(QStringLiteral("com6"));
    // An adapter without a stable name is linked by its device. Numbers 3 to 6 are taken by now: a
    // dangling link, the user's link, the second adapter and the simulator. So this one gets com7.
    const SerialAdapter c{QStringLiteral("/dev/ttyACM0"), QString()};
    QCOMPARE(described(numberAdaptersIn(folder.path(), {b, c})),
             QStringList{"com7 -> /dev/ttyACM0"});
    QCOMPARE(linkTarget(folder.filePath("com3")), nameA);
    QCOMPARE(linkTarget(folder.filePath("com6")), simulator.devicePath());

    const Entries entries = readPortsFolder(folder.path());
    QStringList seen;
    for (const PortsFolderEntry &entry : entries)
        seen << entry.name + " " + entry.target + " " + entry.device;
    // Reads the whole folder back, in order of name. com3 ends in an empty device because its
    // stable name was removed, com7 because no /dev/ttyACM0 is expected on this machine. The
    // device of com4 is asked for with deviceOf, since /dev/ttyS3 exists on some machines and not
    // on others.
    QCOMPARE(seen, (QStringList{"com3 " + nameA + " ", "com4 /dev/ttyS3 " + deviceOf("/dev/ttyS3"),
                                "com5 " + nameB + " " + deviceB.devicePath(),
                                "com6 " + simulator.devicePath() + " " + simulator.devicePath(),
                                "com7 /dev/ttyACM0 "}));
}

void tst_AdapterPorts::nameTakenMeanwhile()
{
    // Someone places com3 between reading the folder and linking: theirs stays.
    QVERIFY(QDir().mkpath(portsFolder()));
    const QString com3 = QDir(portsFolder()).filePath(QStringLiteral("com3"));
    QVERIFY(makeLink(com3, "/dev/ttyS7"));
    // The plan is handed over as if com3 were still free. The occupied name must neither be
    // overwritten nor stop the rest, and it is missing from the list of links placed.
    const std::vector<AdapterLink> placed =
        placeLinks(portsFolder(), {{3, adapterA}, {4, adapterB}});
    QCOMPARE(described(placed), QStringList{"com4 -> " + adapterB});
    QCOMPARE(linkTarget(com3), QStringLiteral("/dev/ttyS7"));
}

void tst_AdapterPorts::stableNames()
{
    QTemporaryDir stable;
    QVERIFY(stable.isValid());
    // Both boards use the default port name, so the second takes over the com1 link. That does not
    // matter here, as just their device paths are used.
    PtyBoard device;
    PtyBoard other;
    QVERIFY(makeLink(stable.filePath("usb-Other"), other.devicePath()));
    QVERIFY(makeLink(stable.filePath("usb-Device"), device.devicePath()));
    QVERIFY(makeLink(stable.filePath("usb-Gone"), "/nonexistent/ttyUSB9"));
    QCOMPARE(stableNameOf(device.devicePath(), stable.path()), stable.filePath("usb-Device"));
    // usb-Gone points to a path that also ends in ttyUSB9, but in another folder; an equal last
    // part must not count as a match. A missing folder, as in the next check, gives an empty name
    // too.
    QCOMPARE(stableNameOf(QStringLiteral("/dev/ttyUSB9"), stable.path()), QString());
    QCOMPARE(stableNameOf(device.devicePath(), stable.filePath("missing")), QString());
}

void tst_AdapterPorts::reach()
{
    PtyBoard board(QStringLiteral("com3"));
    QCOMPARE(portReach(3), QStringLiteral("com3: ") + board.devicePath());

    QVERIFY(PtyBoard::linkPort(QStringLiteral("com4"), adapterA));
    QCOMPARE(portReach(4), QStringLiteral("com4: nothing answers (%1 is not there)").arg(adapterA));

    // Without a link a number reaches the built-in port.
    for (const qint32 number : {1, 8}) {
        // Port numbers start at 1 and the built-in devices at 0, so com1 is /dev/ttyS0 and com8 is
        // /dev/ttyS7.
        const QString builtIn = QStringLiteral("/dev/ttyS%1").arg(number - 1);
        const QString name = QStringLiteral("com%1").arg(number);
        // Whether the machine has the device, may open it or finds a serial port behind it differs
        // from one to the next. So when it exists only the start of the answer is checked, which
        // leaves room for a remark after the path.
        if (QFileInfo::exists(builtIn))
            QVERIFY2(portReach(number).startsWith(name + ": " + builtIn),
                     qPrintable(portReach(number)));
        else
            QCOMPARE(portReach(number), name + ": nothing answers (" + builtIn + " is not there)");
    }
    QCOMPARE(portReach(0), QStringLiteral("port number 0: nothing answers"));
}

void tst_AdapterPorts::reachOfLink_data()
{
    // The kind is a word for something the test has to build, or else the path of an existing
    // device, such as /dev/zero, which is linked to as it stands.
    QTest::addColumn<QString>("kind");
    QTest::newRow("pseudo-terminal") << "pseudo-terminal";
    QTest::newRow("regular file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device that is no terminal") << "/dev/zero";
    QTest::newRow("link loop") << "loop";
    QTest::newRow("dangling link") << "dangling";
}

// A link in the ports folder to anything but a terminal device says what it leads to.
void tst_AdapterPorts::reachOfLink()
{
    QFETCH(QString, kind);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    // Declared outside the branches because the pseudo-terminal has to last until portReach() is
    // asked at the end.
    std::optional<PtyBoard> board;
    const QString com3 = QDir(portsFolder()).filePath(QStringLiteral("com3"));
    QString target = place.filePath(QStringLiteral("target"));
    // The %1 stays open until the final comparison, since the branches below may still change the
    // target.
    QString expected = QStringLiteral("com3: %1 is not a serial device");
    if (kind == QLatin1String("pseudo-terminal")) {
        board.emplace(QStringLiteral("com3"));
        QVERIFY(board->isValid());
        target = board->devicePath();
        expected = QStringLiteral("com3: %1");
    } else if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(target, "root:x:0:0:root:/root:/bin/sh\n"));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO the ordinary way waits for someone at its other end, so a look that did
        // this would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("loop")) {
        // Half of the loop: target points to com3, and the linkPort call below points com3 back to
        // target.
        QVERIFY(makeLink(target, com3));
    } else if (kind == QLatin1String("dangling")) {
        expected = QStringLiteral("com3: nothing answers (%1 is not there)");
    } else {
        target = kind;
    }
    // The board has linked com3 to itself already; in the other cases com3 is linked here, after
    // the target is in place.
    if (!board)
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), target));
    QCOMPARE(portReach(3), expected.arg(target));
}

void tst_AdapterPorts::reachOfForbiddenDevice_data()
{
    QTest::addColumn<QString>("user");
    // The mode is put on the device itself. An empty user stands for the one running the test, who
    // created the pseudo-terminal and so owns it.
    QTest::addColumn<uint>("deviceMode");
    QTest::addColumn<bool>("forbidden");
    QTest::newRow("its owner") << QString() << 0660u << false;
    QTest::newRow("another user, not in the group") << "nobody" << 0660u << true;
    QTest::newRow("another user, device open to all") << "nobody" << 0666u << false;
}

// A device the user may not open names the group whose members may.
void tst_AdapterPorts::reachOfForbiddenDevice()
{
    QFETCH(QString, user);
    QFETCH(uint, deviceMode);
    QFETCH(bool, forbidden);
    if (!user.isEmpty() && ::geteuid() != 0)
        QSKIP("running as user nobody needs root to switch users");
    const ::group *dialout = ::getgrnam("dialout");
    if (!dialout)
        QSKIP("this system has no group dialout");

    PtyBoard board;
    QVERIFY(board.isValid());
    const QByteArray device = QFile::encodeName(board.devicePath());
    // The group is set so that the message has a known one to name, as a new pseudo-terminal
    // usually belongs to another. The uid of -1 leaves the owner unchanged.
    QCOMPARE(::chown(device.constData(), uid_t(-1), dialout->gr_gid), 0);
    QCOMPARE(::chmod(device.constData(), mode_t(deviceMode)), 0);
    const QString expected = forbidden ? "com1: " + board.devicePath() +
                                             " — no permission: add your user to the dialout group"
                                       : "com1: " + board.devicePath();
    // Asked in a process of its own, because access depends on the user a process runs as, and the
    // test itself must go on as the user it started with.
    QCOMPARE(reachAs(user, board.devicePath()), expected);
}

// What a number reaches is told anew as soon as anything it was made from changes, however soon
// after it was last asked: the link's own text, a link further along, the device behind them.
void tst_AdapterPorts::reachFollowsChanges()
{
    QTemporaryDir place;
    QVERIFY(place.isValid());
    // Stands in for the stable name of an adapter, /dev/serial/by-id/….
    const QString stable = place.filePath(QStringLiteral("usb-A"));
    // First an ordinary file, so that the stable name exists but is no serial device. The same
    // name then goes from wrong to missing while the link in the ports folder stays untouched.
    QVERIFY(writeFile(stable, "not a device\n"));
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), stable));
    QCOMPARE(portReach(3), "com3: " + stable + " is not a serial device");
    QVERIFY(QFile::remove(stable));
    const QString gone = "com3: nothing answers (" + stable + " is not there)";
    QCOMPARE(portReach(3), gone);
    // Repointed from one name that leads nowhere to another.
    const QString other = place.filePath(QStringLiteral("usb-B"));
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), other));
    QCOMPARE(portReach(3), "com3: nothing answers (" + other + " is not there)");
    // Back to the first name with nothing changed behind it: the answer must carry the link's
    // present text, not the one told a moment ago.
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), stable));
    QCOMPARE(portReach(3), gone);
    QString bDevice;
    {
        PtyBoard a(QStringLiteral("com19"));
        PtyBoard b(QStringLiteral("com20"));
        QVERIFY(a.isValid() && b.isValid());
        // Kept outside the block, because the check after it needs the name when the board is
        // gone.
        bDevice = b.devicePath();
        QVERIFY(makeLink(stable, a.devicePath()));
        // The answer names the device at the end of the chain, com3 to usb-A to the
        // pseudo-terminal, and not the stable name in between.
        QCOMPARE(portReach(3), "com3: " + a.devicePath());
        // The stable name moved to another device, as for an adapter plugged into another socket.
        QVERIFY(QFile::remove(stable));
        QVERIFY(makeLink(stable, b.devicePath()));
        QCOMPARE(portReach(3), "com3: " + b.devicePath());
        // The link in the ports folder repointed, and back.
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), a.devicePath()));
        QCOMPARE(portReach(3), "com3: " + a.devicePath());
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), stable));
        QCOMPARE(portReach(3), "com3: " + b.devicePath());
    }
    // Unplugged: the devices went with the boards, the links stayed. A test running beside this
    // one may be given a terminal at that name at any moment, another device, which is then
    // told; while the name stays free, nothing answers.
    const bool takenBefore = QFileInfo::exists(bDevice);
    const QString now = portReach(3);
    const bool takenAfter = QFileInfo::exists(bDevice);
    // The name is looked up before and after the question. If both looks agree, one answer is
    // expected; if they differ, the device came or went in between and either answer is right.
    if (!takenBefore && !takenAfter)
        QCOMPARE(now, gone);
    else if (takenBefore && takenAfter)
        QCOMPARE(now, "com3: " + bDevice);
    else
        QVERIFY2(now == gone || now == "com3: " + bDevice, qPrintable(now));
    // This terminal may be given a number that one of the earlier boards had, so the same path can
    // now stand for a new device.
    PtyBoard c(QStringLiteral("com19"));
    QVERIFY(c.isValid());
    QVERIFY(QFile::remove(stable));
    QVERIFY(makeLink(stable, c.devicePath()));
    QCOMPARE(portReach(3), "com3: " + c.devicePath());
    // Without its link the number reaches the built-in port again.
    PtyBoard::unlinkPort(QStringLiteral("com3"));
    // com3 without a link falls back to the third built-in port, counted from ttyS0.
    const QString builtIn = QStringLiteral("/dev/ttyS2");
    if (QFileInfo::exists(builtIn))
        QVERIFY2(portReach(3).startsWith("com3: " + builtIn), qPrintable(portReach(3)));
    else
        QCOMPARE(portReach(3), "com3: nothing answers (" + builtIn + " is not there)");
}

// What another user is told follows the device's mode and group as they change, within one
// program run.
void tst_AdapterPorts::reachFollowsPermissions()
{
    if (::geteuid() != 0)
        QSKIP("running as user nobody needs root to switch users");
    // Each look-up overwrites the answer of the one before.
    const ::group *found = ::getgrnam("dialout");
    // The group number is copied at once, before the next look-up; -1 marks a group the system
    // does not have.
    const gid_t dialoutGroup = found ? found->gr_gid : gid_t(-1);
    found = ::getgrnam("tty");
    const gid_t ttyGroup = found ? found->gr_gid : gid_t(-1);
    if (dialoutGroup == gid_t(-1) || ttyGroup == gid_t(-1))
        QSKIP("this system has no groups dialout and tty");

    PtyBoard board;
    QVERIFY(board.isValid());
    const QByteArray device = encoded(board.devicePath());
    QCOMPARE(::chown(device.constData(), uid_t(-1), dialoutGroup), 0);
    QCOMPARE(::chmod(device.constData(), 0660), 0);
    QProcess reacher;
    // One helper runs through the whole test, since the point is that a program already running
    // notices the change. It answers once at the start and again for each line sent.
    startReacher(reacher, QStringLiteral("nobody"), board.devicePath());
    const QString forbidden =
        "com1: " + board.devicePath() + " — no permission: add your user to the %1 group";
    // The answer has to be read before the group is changed below. Otherwise the helper might look
    // at the device only afterwards and name tty in its first answer.
    QCOMPARE(nextAnswer(reacher), forbidden.arg(QStringLiteral("dialout")));

    // Another group alone, then the mode alone.
    QCOMPARE(::chown(device.constData(), uid_t(-1), ttyGroup), 0);
    reacher.write("\n");
    QCOMPARE(nextAnswer(reacher), forbidden.arg(QStringLiteral("tty")));
    QCOMPARE(::chmod(device.constData(), 0666), 0);
    reacher.write("\n");
    // The group is still tty and nobody is still not in it, but mode 0666 lets everyone read and
    // write, so the advice has to disappear.
    QCOMPARE(nextAnswer(reacher), "com1: " + board.devicePath());
    reacher.closeWriteChannel();
    QVERIFY(reacher.waitForFinished(10000));
    QCOMPARE(reacher.exitCode(), 0);
}

// A device replaced by another at the same name is told at once, and so is another adapter behind
// a device node that stays, as in a /dev of device nodes made once (a container's).
void tst_AdapterPorts::reachOfReplacedDevice()
{
    if (::geteuid() != 0)
        QSKIP("making device nodes needs root");
    PtyBoard board(QStringLiteral("com19"));
    QVERIFY(board.isValid());
    struct stat terminal {
    };
    // The pseudo-terminal lends its device numbers to the node made below, which makes that node a
    // real terminal although it lies in a temporary folder.
    QCOMPARE(::stat(encoded(board.devicePath()).constData(), &terminal), 0);
    QTemporaryDir dev;
    QTemporaryDir sys;
    QVERIFY(dev.isValid() && sys.isValid());
    const QString node = dev.filePath(QStringLiteral("ttyUSB0"));
    // mknod fails if the name exists, so the old node goes first. The result of the removal is
    // ignored because the first call finds nothing to remove.
    const auto makeNode = [&node](dev_t numbers) {
        QFile::remove(node);
        return ::mknod(encoded(node).constData(), S_IFCHR | 0660, numbers) == 0;
    };
    for (const QString &file :
         QStringList{"usb1/1-2/manufacturer=FTDI", "usb1/1-2/product=FT232R USB UART",
                     "usb1/1-2/serial=A10K3XYZ", "usb1/1-3/manufacturer=Prolific",
                     "usb1/1-3/product=USB-Serial Controller", "usb1/1-3/serial=B0"}) {
        // Splits at the first equals sign: the path under devices before it, the file's content
        // after it.
        const qsizetype equals = file.indexOf(u'=');
        QVERIFY(writeFile(sys.filePath("devices/" + file.left(equals)),
                          file.mid(equals + 1).toUtf8() + "\n"));
    }
    const QString ttyClass = sys.filePath(QStringLiteral("class/tty"));
    const QString entry = ttyClass + QStringLiteral("/ttyUSB0");
    // A new entry is made beside the old one before the old one goes, as the system's own has a
    // new identity for each device it adds.
    const auto plugIn = [&](const QString &usb) {
        // While the old entry still exists, the file system cannot give its inode number to the
        // new one, so the two can be told apart after the rename. On the first call there is no
        // old entry, and removeRecursively() succeeds all the same.
        const QString added = ttyClass + QStringLiteral("/added");
        return QDir().mkpath(added) &&
               makeLink(added + "/device", sys.filePath("devices/usb1/" + usb)) &&
               QDir(entry).removeRecursively() && QDir().rename(added, entry);
    };
    const QString ftdi = "com3: " + node + " — FTDI FT232R USB UART (A10K3XYZ)";
    const QString prolific = "com3: " + node + " — Prolific USB-Serial Controller (B0)";

    QVERIFY(makeNode(terminal.st_rdev));
    QVERIFY(plugIn(QStringLiteral("1-2")));
    QCOMPARE(reachThrough(QStringLiteral("com3"), node, ttyClass), ftdi);
    // The node keeps its name, its device numbers and its inode here; the entry in the class
    // folder is the one thing that has changed.
    QVERIFY(plugIn(QStringLiteral("1-3")));
    QCOMPARE(reachThrough(QStringLiteral("com3"), node, ttyClass), prolific);
    // The same name now has the numbers of a device that is no terminal. The class entry still
    // describes the Prolific adapter, but that must not be told for such a device.
    QVERIFY(makeNode(::makedev(1, 5)));
    QCOMPARE(reachThrough(QStringLiteral("com3"), node, ttyClass),
             "com3: " + node + " is not a serial device");
    // With the terminal's numbers back, the adapter's description has to return as well, although
    // the last answer was that this is no serial device.
    QVERIFY(makeNode(terminal.st_rdev));
    QCOMPARE(reachThrough(QStringLiteral("com3"), node, ttyClass), prolific);
    QVERIFY(QFile::remove(node));
    QCOMPARE(reachThrough(QStringLiteral("com3"), node, ttyClass),
             "com3: nothing answers (" + node + " is not there)");
}

void tst_AdapterPorts::terminalDrivers_data()
{
    QTest::addColumn<QByteArray>("line");
    // The expected ranges are written as major:first-last, joined by blanks, and empty when the
    // line yields none. A single minor such as 0 becomes the range 0-0.
    QTest::addColumn<QString>("ranges");
    QTest::newRow("one minor")
        << QByteArray("/dev/tty             /dev/tty        5       0 system:/dev/tty") << "5:0-0";
    QTest::newRow("range") << QByteArray(
                                  "pty_slave            /dev/pts      136 0-1048575 pty:slave")
                           << "136:0-1048575";
    QTest::newRow("usb serial") << QByteArray("usbserial            /dev/ttyUSB   188 0-511 serial")
                                << "188:0-511";
    // The blank adds a field on the left, so counting from there would take "/dev/ttyACM" for the
    // major number. Counted from the end, 166 is third from last, as the major number is in the
    // rows above.
    QTest::newRow("name with a blank")
        << QByteArray("acm driver           /dev/ttyACM   166 0-255 serial") << "166:0-255";
    // Lines that cannot be read yield no range, not a range with zeros in it, which might match a
    // real device.
    QTest::newRow("too few fields") << QByteArray("serial /dev/ttyS 4") << "";
    QTest::newRow("not numbers") << QByteArray("serial /dev/ttyS four 64-x serial") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void tst_AdapterPorts::terminalDrivers()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, ranges);
    QStringList seen;
    for (const TtyDriverRange &range : parseTtyDrivers(line + "\n"))
        seen << QStringLiteral("%1:%2-%3")
                    .arg(range.major)
                    .arg(range.firstMinor)
                    .arg(range.lastMinor);
    QCOMPARE(seen.join(u' '), ranges);
}

// A device the drivers' table did not list is looked up afresh: a driver loaded meanwhile, as for
// a newly plugged adapter, counts at once.
void tst_AdapterPorts::driversTableFollowed()
{
    PtyBoard board;
    QVERIFY(board.isValid());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drivers = folder.filePath(QStringLiteral("drivers"));
    // The first table covers major 4 alone, so the pseudo-terminal, whose major is 136, is not
    // found. The second adds its range, and the earlier refusal must not stick.
    QVERIFY(writeFile(drivers, "serial               /dev/ttyS       4 64-111 serial\n"));
    QCOMPARE(lookAtDevice(board.devicePath(), drivers).standing, DeviceStanding::notSerial);
    QVERIFY(writeFile(drivers, "serial               /dev/ttyS       4 64-111 serial\n"
                               "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"));
    QCOMPARE(lookAtDevice(board.devicePath(), drivers).standing, DeviceStanding::serial);
    // A device that neither table lists stays refused after the table has been read again.
    QCOMPARE(lookAtDevice(QStringLiteral("/dev/null"), drivers).standing,
             DeviceStanding::notSerial);
}

void tst_AdapterPorts::adapterDescriptions_data()
{
    QTest::addColumn<QString>("tty");
    // The device's folder under the sysfs root, its files, and the folder the tty's entry names.
    QTest::addColumn<QStringList>("files");
    // Given relative to the imitation sysfs root. When it is empty, the entry gets no device link
    // at all.
    QTest::addColumn<QString>("deviceLink");
    QTest::addColumn<QString>("description");
    const QString usb = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-2");
    // The link leads to the folder of the tty, two levels below the one that holds maker, product
    // and serial, so the search has to climb. In the next row it climbs one level.
    QTest::newRow("USB adapter with maker, product and serial")
        << "ttyUSB0"
        << QStringList{usb + "/manufacturer=FTDI", usb + "/product=FT232R USB UART",
                       usb + "/serial=A10K3XYZ", usb + "/1-2:1.0/ttyUSB0/port_number=0"}
        << usb + "/1-2:1.0/ttyUSB0"
        << "FTDI FT232R USB UART (A10K3XYZ)";
    // "Arduino" is not put before "Arduino Uno", as the product already begins with it, and
    // without a serial number there are no brackets.
    QTest::newRow("ACM device, product naming its maker, no serial")
        << "ttyACM0"
        << QStringList{usb + "/manufacturer=Arduino", usb + "/product=Arduino Uno",
                       usb + "/1-2:1.0/bInterfaceClass=02"}
        << usb + "/1-2:1.0"
        << "Arduino Uno";
    QTest::newRow("built-in port tells nothing")
        << "ttyS0" << QStringList{"devices/platform/serial8250/tty/ttyS0/type=4"}
        << "devices/platform/serial8250"
        << "";
    QTest::newRow("no device entry") << "ttyS1" << QStringList{} << ""
                                     << "";
}

void tst_AdapterPorts::adapterDescriptions()
{
    QFETCH(QString, tty);
    QFETCH(QStringList, files);
    QFETCH(QString, deviceLink);
    QFETCH(QString, description);
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    for (const QString &file : files) {
        const qsizetype equals = file.indexOf(u'=');
        // The line end is added as sysfs files have one; the expected description shows that it
        // must be stripped.
        QVERIFY(writeFile(sys.filePath(file.left(equals)), file.mid(equals + 1).toUtf8() + "\n"));
    }
    const QString entry = sys.filePath("class/tty/" + tty);
    QVERIFY(QDir().mkpath(entry));
    if (!deviceLink.isEmpty())
        QVERIFY(makeLink(entry + "/device", sys.filePath(deviceLink)));
    QCOMPARE(usbDescription("/dev/" + tty, sys.filePath("class/tty")), description);
}

void tst_AdapterPorts::adaptersListed()
{
    // Only USB adapters' entries count; the built-in ports and consoles are not looked at.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    for (const char *name : {"console", "tty1", "ttyS0", "ttyUSB10", "ttyACM0", "ttyUSB2"})
        QVERIFY(QDir(sys.path()).mkdir(QLatin1String(name)));
    // The order is that of plain text, so ttyUSB10 precedes ttyUSB2. Sorting by number is left to
    // the numbering, which has a row of its own for these two names. A missing folder gives an
    // empty list.
    QCOMPARE(usbSerialDevices(sys.path()),
             (QStringList{"/dev/ttyACM0", "/dev/ttyUSB10", "/dev/ttyUSB2"}));
    QCOMPARE(usbSerialDevices(sys.filePath("missing")), QStringList{});
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// the class because the class, with its Q_OBJECT, is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_AdapterPorts)
#include "tst_adapterports.moc"
