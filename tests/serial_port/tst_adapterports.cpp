#include "adapternumbering.h"
#include "adapterports.h"
#include "portnaming.h"
#include "portsfolder.h"
#include "ptyboard.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Entries = std::vector<PortsFolderEntry>;
using Adapters = std::vector<SerialAdapter>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Adapters)

namespace
{

const QString byId = QStringLiteral("/dev/serial/by-id/");
const QString adapterA = byId + QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
const QString adapterB = byId + QStringLiteral("usb-Prolific_USB-Serial_Controller-if00-port0");

QStringList described(const std::vector<AdapterLink> &links)
{
    QStringList texts;
    for (const AdapterLink &link : links)
        texts << link.name() + QStringLiteral(" -> ") + link.target;
    return texts;
}

bool makeLink(const QString &path, const QString &target)
{
    return QFile::link(target, path);
}

} // namespace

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

private:
    QTemporaryDir m_home;
};

void tst_AdapterPorts::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    TestFiles::usePrivateHome(m_home.path());
    QVERIFY(portsFolder().startsWith(m_home.path()));
}

void tst_AdapterPorts::init()
{
    QVERIFY(QDir(portsFolder()).removeRecursively());
}

void tst_AdapterPorts::numbering_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Adapters>("adapters");
    QTest::addColumn<QStringList>("links");

    const SerialAdapter a0{QStringLiteral("/dev/ttyUSB0"), adapterA};
    const SerialAdapter a1{QStringLiteral("/dev/ttyUSB1"), adapterA};
    const SerialAdapter b0{QStringLiteral("/dev/ttyUSB0"), adapterB};
    const SerialAdapter b1{QStringLiteral("/dev/ttyUSB1"), adapterB};

    QTest::newRow("first adapter")
        << Entries{} << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    QTest::newRow("second adapter") << Entries{{"com3", adapterA, "/dev/ttyUSB0"}}
                                    << Adapters{a0, b1} << QStringList{"com4 -> " + adapterB};
    QTest::newRow("two at once, in the order of their devices")
        << Entries{} << Adapters{a1, b0}
        << QStringList{"com3 -> " + adapterB, "com4 -> " + adapterA};
    QTest::newRow("ttyUSB2 before ttyUSB10")
        << Entries{} << Adapters{{"/dev/ttyUSB10", adapterA}, {"/dev/ttyUSB2", adapterB}}
        << QStringList{"com3 -> " + adapterB, "com4 -> " + adapterA};
    QTest::newRow("replugged into another socket keeps its number")
        << Entries{{"com3", adapterA, "/dev/ttyUSB1"}} << Adapters{a1} << QStringList{};
    QTest::newRow("replugged after another keeps its number")
        << Entries{{"com3", adapterA, "/dev/ttyUSB1"}, {"com4", adapterB, "/dev/ttyUSB0"}}
        << Adapters{b0, a1} << QStringList{};
    QTest::newRow("user's com3 kept, adapter gets com4")
        << Entries{{"com3", "/dev/ttyS4", "/dev/ttyS4"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    QTest::newRow("user's link to the device names the adapter")
        << Entries{{"com1", "/dev/ttyUSB0", "/dev/ttyUSB0"}} << Adapters{a0} << QStringList{};
    QTest::newRow("user's link by another name of the device names the adapter")
        << Entries{{"com7", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                    "/dev/ttyUSB0"}}
        << Adapters{a0} << QStringList{};
    QTest::newRow("unplugged adapter's link stays")
        << Entries{{"com3", adapterA, ""}} << Adapters{b0} << QStringList{"com4 -> " + adapterB};
    QTest::newRow("simulator's pseudo-terminal is not an adapter's link")
        << Entries{{"com3", "/dev/pts/4", "/dev/pts/4"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    QTest::newRow("a file that is no link takes its number")
        << Entries{{"com3", "", "/home/op/.config/ledboard/ports/com3"}} << Adapters{a0}
        << QStringList{"com4 -> " + adapterA};
    QTest::newRow("names that are no port names take no number")
        << Entries{{"com03", "/dev/ttyS2", "/dev/ttyS2"},
                   {"com3.sim-4711", "/dev/pts/4", "/dev/pts/4"},
                   {"notes.txt", "", "/home/op/.config/ledboard/ports/notes.txt"}}
        << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    QTest::newRow("a link by another name gives the adapter no number")
        << Entries{{"COM3", adapterA, "/dev/ttyUSB0"}, {"old-com1", "/dev/ttyUSB0", "/dev/ttyUSB0"}}
        << Adapters{a0} << QStringList{"com3 -> " + adapterA};
    QTest::newRow("free numbers between taken ones")
        << Entries{{"com4", "/dev/ttyS3", "/dev/ttyS3"}, {"com6", adapterA, ""}}
        << Adapters{{"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino-if00"}, b0}
        << QStringList{"com3 -> /dev/serial/by-id/usb-Arduino-if00", "com5 -> " + adapterB};
    QTest::newRow("without a stable name, the device")
        << Entries{} << Adapters{{"/dev/ttyACM0", ""}} << QStringList{"com3 -> /dev/ttyACM0"};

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
    QCOMPARE(described(numberAdaptersIn(folder.path(), {a, b})), QStringList{"com5 -> " + nameB});
    QCOMPARE(linkTarget(folder.filePath("com4")), QStringLiteral("/dev/ttyS3"));

    // Unplugged, the first adapter keeps com3 reserved; a simulator's link is left alone.
    QVERIFY(QFile::remove(nameA));
    PtyBoard simulator(QStringLiteral("com6"));
    const SerialAdapter c{QStringLiteral("/dev/ttyACM0"), QString()};
    QCOMPARE(described(numberAdaptersIn(folder.path(), {b, c})),
             QStringList{"com7 -> /dev/ttyACM0"});
    QCOMPARE(linkTarget(folder.filePath("com3")), nameA);
    QCOMPARE(linkTarget(folder.filePath("com6")), simulator.devicePath());

    const Entries entries = readPortsFolder(folder.path());
    QStringList seen;
    for (const PortsFolderEntry &entry : entries)
        seen << entry.name + " " + entry.target + " " + entry.device;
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
    const std::vector<AdapterLink> placed =
        placeLinks(portsFolder(), {{3, adapterA}, {4, adapterB}});
    QCOMPARE(described(placed), QStringList{"com4 -> " + adapterB});
    QCOMPARE(linkTarget(com3), QStringLiteral("/dev/ttyS7"));
}

void tst_AdapterPorts::stableNames()
{
    QTemporaryDir stable;
    QVERIFY(stable.isValid());
    PtyBoard device;
    PtyBoard other;
    QVERIFY(makeLink(stable.filePath("usb-Other"), other.devicePath()));
    QVERIFY(makeLink(stable.filePath("usb-Device"), device.devicePath()));
    QVERIFY(makeLink(stable.filePath("usb-Gone"), "/nonexistent/ttyUSB9"));
    QCOMPARE(stableNameOf(device.devicePath(), stable.path()), stable.filePath("usb-Device"));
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
        const QString builtIn = QStringLiteral("/dev/ttyS%1").arg(number - 1);
        const QString name = QStringLiteral("com%1").arg(number);
        if (QFileInfo::exists(builtIn))
            QVERIFY2(portReach(number).startsWith(name + ": " + builtIn),
                     qPrintable(portReach(number)));
        else
            QCOMPARE(portReach(number), name + ": nothing answers (" + builtIn + " is not there)");
    }
    QCOMPARE(portReach(0), QStringLiteral("port number 0: nothing answers"));
}

QTEST_GUILESS_MAIN(tst_AdapterPorts)
#include "tst_adapterports.moc"
