#include "comportfailure.h"
#include "ecomport.h"
#include "linksettings.h"
#include "portnaming.h"
#include "tcomport.h"

#include <QTest>

// The serial port on Windows' own calls, where no line is needed: the device names, and the
// failures with Windows' error numbers. The sends through a real line are the Wine runs of
// ledboard.exe (tests/windows).
class tst_ComPortWindows : public QObject
{
    Q_OBJECT

private slots:
    void devicePaths_data();
    void devicePaths();
    void openMissingPort();
    void noPortNumber();
    void writeOnClosedPort();
};

void tst_ComPortWindows::devicePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << "COM1"
                          << "\\\\.\\COM1";
    QTest::newRow("com9") << "com9"
                          << "\\\\.\\com9";
    // Beyond 9 a port is reached only through the prefix.
    QTest::newRow("com16") << "com16"
                           << "\\\\.\\com16";
}

void tst_ComPortWindows::devicePaths()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    QCOMPARE(devicePathFor(name), device);
    QVERIFY(portsFolder().isEmpty());
}

void tst_ComPortWindows::openMissingPort()
{
    // A port no system has.
    TComPort port;
    port.setPort(QStringLiteral("com99"));
    QCOMPARE_COMPORT_FAILURE(port.open(), "Unable to open com port (win error code: 2)");
    QVERIFY(!port.connected());
}

void tst_ComPortWindows::noPortNumber()
{
    TComPort port;
    QCOMPARE_COMPORT_FAILURE(port.openFor(LinkSettings{0, 1}),
                             "Unable to open com port (win error code: 2)");
    QCOMPARE(port.port(), QStringLiteral("COM1"));
    QVERIFY(!port.connected());
}

void tst_ComPortWindows::writeOnClosedPort()
{
    TComPort port;
    QCOMPARE_COMPORT_FAILURE(port.writeByte('x'), "WriteFile function failed (win error code: 6)");
    // Closing and finishing a closed port do nothing.
    port.close();
    port.finish();
    QVERIFY(!port.connected());
}

QTEST_GUILESS_MAIN(tst_ComPortWindows)
#include "tst_comport_win.moc"
