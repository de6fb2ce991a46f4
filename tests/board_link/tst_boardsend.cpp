#include "boardsender.h"
#include "expectedboard.h"
#include "linksettings.h"
#include "portnaming.h"
#include "ptyboard.h"
#include "reportcapture.h"
#include "tcomport.h"
#include "testfiles.h"
#include "tform1.h"
#include "tform2.h"
#include "tmaskedit.h"
#include "tspinedit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace
{

// What the fields are given, one text after another, starting again at the first for a board
// of more fields.
const QByteArray typed[] = {"1234567", "",  "   1234", "0000005", "7", "42",     "9999999",
                            "1",       "",  "",        "100",     "2", "3",      "4",
                            "5",       "6", "12 34",   "8",       "",  "0000000"};

QByteArray assigned(int field)
{
    return typed[size_t(field - 1) % std::size(typed)];
}

QByteArray valueText(int field)
{
    return ExpectedBoard::valueText(assigned(field));
}

// The frames that must reach the board, built from the value texts.
QByteArray expectedBytes()
{
    BoardValueTexts texts;
    for (int i = 1; i <= BoardShape::values; ++i)
        texts[size_t(i - 1)] = valueText(i);
    return ExpectedBoard::frames(texts);
}

double cpuMilliseconds()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// A main window started in a fresh folder (port number 1, delay setting 1), its fields filled.
struct Window {
    Window()
    {
        form = std::make_unique<TForm1>(link, folder.path(), [this] {
            auto line = std::make_unique<TComPort>();
            port = line.get();
            return line;
        });
        for (int i = 1; i <= BoardShape::values; ++i)
            form->MaskEdit(i)->assign(assigned(i));
    }
    // Chooses "YOLLA" and lets the event loop run until the send has ended.
    void send()
    {
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!form->sending(), 60'000);
    }
    void start() { form->findChild<QAction *>(QStringLiteral("YOLLA1"))->trigger(); }
    // Clicks "YOLLA" on the menu bar as a user does.
    void clickYolla()
    {
        auto *bar = form->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        const QRect where =
            bar->actionGeometry(form->findChild<QAction *>(QStringLiteral("YOLLA1")));
        QTest::mouseClick(bar, Qt::LeftButton, {}, where.center());
    }
    QDialog *progress() const { return form->findChild<QDialog *>(QStringLiteral("SendProgress")); }
    QString label(const char *name) const
    {
        return form->findChild<QLabel *>(QLatin1String(name))->text();
    }

    QTemporaryDir folder;
    LinkSettings link;
    // The window's serial port, for a look at its state between sends.
    const TComPort *port = nullptr;
    std::unique_ptr<TForm1> form;
};

} // namespace

class tst_BoardSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeSend_data();
    void wholeSend();
    void failedOpen_data();
    void failedOpen();
    void portNumbersAbove16_data();
    void portNumbersAbove16();
    void boardGoneMidSend();
    void heldByAnotherProgram();
    void slowReceiver();
    void inputDuringASend();
    void stopMidSend_data();
    void stopMidSend();
    void closingMidSend();
    void stopReleasesThePortAtOnce();
    void busyLine();

private:
    QTemporaryDir m_home;
};

void tst_BoardSend::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    TestFiles::usePrivateHome(m_home.path());
    QVERIFY(portsFolder().startsWith(m_home.path()));
    QCOMPARE(expectedBytes().size(), 190);
}

void tst_BoardSend::wholeSend_data()
{
    QTest::addColumn<qint32>("delay");
    QTest::newRow("delay 0") << 0;
    QTest::newRow("delay 1") << 1;
}

void tst_BoardSend::wholeSend()
{
    QFETCH(qint32, delay);
    PtyBoard board;
    ReportCapture reports;
    Window window;
    window.link.delay = delay;

    QElapsedTimer clock;
    clock.start();
    window.send();
    const qint64 took = clock.elapsed();
    QCOMPARE(reports.texts, QStringList());
    QVERIFY(board.waitForBytes(190, 2000));
    QCOMPARE(board.received(), expectedBytes());
    QVERIFY(!window.port->connected());
    QCOMPARE(window.label("Label1"), QStringLiteral("COM NO :com1"));
    QCOMPARE(window.label("Label2"), QStringLiteral("com gec: %1").arg(delay));
    // The settle pause, 2·d after each of the 190 bytes and 10·d after each of the ten frames.
    QVERIFY2(took >= 20 + 480 * delay, qPrintable(QString::number(took)));

    window.send();
    QCOMPARE(reports.texts, QStringList());
    QVERIFY(board.waitForBytes(380, 2000));
    QCOMPARE(board.received(), expectedBytes() + expectedBytes());
    QVERIFY(!window.port->connected());
}

void tst_BoardSend::failedOpen_data()
{
    QTest::addColumn<qint32>("portNumber");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("report");
    QTest::newRow("held by another open")
        << 1 << QString() << true << "Unable to open com port (win error code: 16)";
    QTest::newRow("missing device")
        << 1 << "/nonexistent/ttyUSB0" << false << "Unable to open com port (win error code: 2)";
    QTest::newRow("port number 0")
        << 0 << QString() << false << "Unable to open com port (win error code: 2)";
    QTest::newRow("negative port number")
        << -3 << QString() << false << "Unable to open com port (win error code: 2)";
}

void tst_BoardSend::failedOpen()
{
    QFETCH(qint32, portNumber);
    QFETCH(QString, linkTarget);
    QFETCH(bool, held);
    QFETCH(QString, report);

    PtyBoard board;
    if (!linkTarget.isEmpty())
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com1"), linkTarget));
    TComPort holder;
    if (held) {
        holder.setPort(QStringLiteral("com1"));
        holder.open();
    }
    ReportCapture reports;
    Window window;
    window.link = {portNumber, 5};
    window.send();

    QCOMPARE(reports.texts, QStringList{report});
    QVERIFY(!window.port->connected());
    QVERIFY(!board.waitForBytes(1, 50));
    QCOMPARE(window.label("Label1"), QStringLiteral("COM NO :com1"));
    QCOMPARE(window.label("Label2"), QStringLiteral("com gec: 1"));
}

void tst_BoardSend::portNumbersAbove16_data()
{
    QTest::addColumn<qint32>("portNumber");
    QTest::newRow("17") << 17;
    QTest::newRow("20") << 20;
}

void tst_BoardSend::portNumbersAbove16()
{
    QFETCH(qint32, portNumber);
    PtyBoard com1;
    PtyBoard board(portNameFor(portNumber));
    ReportCapture reports;
    Window window;
    window.link = {portNumber, 0};
    window.send();

    QCOMPARE(reports.texts, QStringList());
    QVERIFY(board.waitForBytes(190, 2000));
    QCOMPARE(board.received(), expectedBytes());
    QCOMPARE(com1.received(), QByteArray());
    QCOMPARE(window.label("Label1"), QStringLiteral("COM NO :com%1").arg(portNumber));
}

void tst_BoardSend::boardGoneMidSend()
{
    std::optional<PtyBoard> board(std::in_place);
    board->hangUpAfter(40);
    ReportCapture reports;
    Window window;
    window.send();

    QCOMPARE(reports.texts, QStringList{"WriteFile function failed (win error code: 5)"});
    QCOMPARE(board->received(), expectedBytes().left(40));
    QVERIFY(window.port->connected());

    // With the event loop running, a port whose far end is gone must not keep the program busy.
    const double before = cpuMilliseconds();
    QTest::qWait(300);
    const double used = cpuMilliseconds() - before;
    QVERIFY2(used < 60, qPrintable(QStringLiteral("%1 ms of CPU time").arg(used)));
    QCOMPARE(reports.texts.size(), 1);

    // The board is back: the next send starts again from row 0 and ends with the port closed.
    board.reset();
    board.emplace();
    window.link.delay = 0;
    window.send();
    QCOMPARE(reports.texts.size(), 1);
    QVERIFY(board->waitForBytes(190, 2000));
    QCOMPARE(board->received(), expectedBytes());
    QVERIFY(!window.port->connected());
}

void tst_BoardSend::heldByAnotherProgram()
{
    PtyBoard board;
    QProcess holder;
    holder.start(QStringLiteral(LEDBOARD_PORT_HOLDER), {board.devicePath()});
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));
    ReportCapture reports;
    Window window;
    window.send();
    QCOMPARE(reports.texts, QStringList{"Unable to open com port (win error code: 16)"});
    QVERIFY(!window.port->connected());
    QVERIFY(!board.waitForBytes(1, 50));

    // Killed, the other program leaves its lock behind; a lock whose owner is gone holds nothing.
    holder.kill();
    QVERIFY(holder.waitForFinished(5000));
    window.send();
    QCOMPARE(reports.texts.size(), 1);
    QVERIFY(board.waitForBytes(190, 2000));
    QCOMPARE(board.received(), expectedBytes());
    QVERIFY(!window.port->connected());
}

void tst_BoardSend::slowReceiver()
{
    using namespace std::chrono_literals;
    PtyBoard board;
    ReportCapture reports;
    Window window;
    window.link.delay = 0;

    // The receiver takes nothing for 300 ms at a time, then catches up for 20 ms: each write
    // waits, well within the 1100 ms a byte is allowed, and every send completes. A byte that
    // waited longer would have ended its send with a report.
    std::atomic<bool> stalling = true;
    std::thread receiver([&] {
        while (stalling) {
            board.stopOutput();
            std::this_thread::sleep_for(300ms);
            board.resumeOutput();
            std::this_thread::sleep_for(20ms);
        }
    });
    constexpr int sends = 8;
    for (int i = 0; i < sends; ++i)
        window.send();
    stalling = false;
    receiver.join();
    QCOMPARE(reports.texts, QStringList());
    QVERIFY(board.waitForBytes(sends * 190, 2000));
    QCOMPARE(board.received(), expectedBytes().repeated(sends));
    QVERIFY(!window.port->connected());

    // A receiver that takes nothing for longer than a write is allowed: the send ends with that
    // byte after its 1100 ms, and the next one, once the receiver is back, sends every row.
    board.stopOutput();
    QElapsedTimer clock;
    clock.start();
    window.send();
    const qint64 stalled = clock.elapsed();
    QCOMPARE(reports.texts, QStringList{"WriteFile function failed (win error code: 110)"});
    QVERIFY2(stalled >= 1100 && stalled < 2000, qPrintable(QString::number(stalled)));
    QVERIFY(window.port->connected());
    board.resumeOutput();
    window.send();
    QCOMPARE(reports.texts.size(), 1);
    QVERIFY(board.waitForBytes((sends + 1) * 190, 2000));
    QVERIFY(board.received().endsWith(expectedBytes()));
    QVERIFY(!window.port->connected());
}

// A send at delay 5 takes 2.4 s. What is clicked and typed meanwhile, in either window, does
// nothing then or afterwards; the progress shows after half a second and goes with the send.
void tst_BoardSend::inputDuringASend()
{
    PtyBoard board;
    ReportCapture reports;
    Window window;
    window.link.delay = 5;
    TForm2 setup(window.link, window.folder.path());
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    window.form->show();
    QApplication::setActiveWindow(window.form.get());
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    TMaskEdit *focused = window.form->MaskEdit(1);
    QCOMPARE(QApplication::focusWidget(), focused);
    TMaskEdit *clicked = window.form->MaskEdit(5);
    const auto caret = [](const TMaskEdit *field) {
        return qMakePair(field->model().selectionStart(), field->model().selectionLength());
    };
    const auto focusedCaret = caret(focused);
    const auto clickedCaret = caret(clicked);

    const QString settingsFile = QDir(window.folder.path()).filePath("tarvsetup.txt");
    const QByteArray settingsBefore = TestFiles::read(settingsFile);
    window.start();
    QVERIFY(window.form->sending());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(board.waitForBytes(20, 5000));
    window.clickYolla();
    TMaskEdit *field = window.form->MaskEdit(1);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "98");
    QTest::keyClick(field, Qt::Key_F10);
    QVERIFY(!window.form->findChild<QMenu *>(QStringLiteral("dosay1"))->isVisible());
    auto *spin = setup.findChild<TSpinEdit *>(QStringLiteral("SpinEdit2"));
    QTest::keyClicks(spin, "9");
    QTest::mouseClick(setup.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    // A click into another field, as the system delivers it to the window, moves neither the
    // focus nor a caret.
    QTest::mouseClick(window.form->windowHandle(), Qt::LeftButton, {},
                      clicked->mapTo(window.form.get(), clicked->cellRect(4).center()));
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(caret(clicked), clickedCaret);
    QCOMPARE(caret(focused), focusedCaret);

    QTRY_VERIFY_WITH_TIMEOUT(window.progress() && window.progress()->isVisible(), 5000);
    QCOMPARE(window.progress()->windowTitle(), QStringLiteral("YOLLANIYOR"));
    QCOMPARE(window.progress()->findChild<QPushButton *>(QStringLiteral("CancelButton"))->text(),
             QStringLiteral("IPTAL"));
    const auto *rowsLabel = window.progress()->findChild<QLabel *>(QStringLiteral("ProgressLabel"));
    const auto *bar = window.progress()->findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 10'000);
    QVERIFY(bar->value() < 10);
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(rowsLabel->text(), QStringLiteral("SATIR %1 / 10").arg(bar->value()));

    QTRY_VERIFY_WITH_TIMEOUT(!window.form->sending(), 30'000);
    QVERIFY(!window.progress()->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(window.link.delay, 5);
    QVERIFY(setup.isVisible());
    QCOMPARE(field->valueText(), valueText(1));
    // Nothing waits to run: no second send, no late digits.
    QTest::qWait(300);
    QVERIFY(!window.form->sending());
    QVERIFY(board.waitForBytes(190, 2000));
    QVERIFY(!board.waitForBytes(191, 300));
    QCOMPARE(board.received(), expectedBytes());
    QCOMPARE(field->valueText(), valueText(1));
    QCOMPARE(TestFiles::read(settingsFile), settingsBefore);

    // Afterwards the same input acts again.
    QTest::keyClicks(field, "5");
    QVERIFY(field->valueText() != valueText(1));
}

void tst_BoardSend::stopMidSend_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the main window") << "esc";
    QTest::newRow("IPTAL") << "button";
    QTest::newRow("Esc in the progress window") << "progress esc";
}

// Stopped, a send ends after the byte being written, closes the port and reports nothing; the
// next one sends every row from the first.
void tst_BoardSend::stopMidSend()
{
    QFETCH(QString, how);
    PtyBoard board;
    ReportCapture reports;
    Window window;
    window.link.delay = 5;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window.form->MaskEdit(1)->setFocus();

    window.start();
    if (how == "esc") {
        QVERIFY(board.waitForBytes(20, 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(window.progress() && window.progress()->isVisible(), 5000);
        if (how == "button")
            QTest::mouseClick(
                window.progress()->findChild<QPushButton *>(QStringLiteral("CancelButton")),
                Qt::LeftButton);
        else
            QTest::keyClick(window.progress(), Qt::Key_Escape);
    }
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!window.form->sending(), 5000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    const qsizetype arrived = board.received().size();
    QVERIFY(!board.waitForBytes(arrived + 1, 300));
    QVERIFY2(arrived > 0 && arrived < 190, qPrintable(QString::number(arrived)));
    QCOMPARE(board.received(), expectedBytes().left(arrived));
    QVERIFY(!window.port->connected());
    QCOMPARE(reports.texts, QStringList());
    QVERIFY(!window.progress()->isVisible());
    QVERIFY(!QApplication::overrideCursor());

    window.link.delay = 0;
    window.send();
    QVERIFY(board.waitForBytes(arrived + 190, 2000));
    QCOMPARE(board.received(), expectedBytes().left(arrived) + expectedBytes());
    QCOMPARE(reports.texts, QStringList());
}

// Closing the main window during a send stops it at once, closes the port and ends the program.
void tst_BoardSend::closingMidSend()
{
    PtyBoard board;
    ReportCapture reports;
    Window window;
    window.link.delay = 20;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QSignalSpy closed(window.form.get(), &TForm1::closed);

    window.start();
    QVERIFY(board.waitForBytes(5, 5000));
    QElapsedTimer clock;
    clock.start();
    window.form->close();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(closed.size(), 1);
    QVERIFY(!window.port->connected());
    QVERIFY(!QApplication::overrideCursor());
    const qsizetype arrived = board.received().size();
    QVERIFY(arrived < 190);
    QTest::qWait(200);
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(board.received().size(), arrived);
}

// A stop wakes the pause it falls in: from the request to the port released takes a moment, not
// the rest of a 40 ms byte pause or a later look at the request.
void tst_BoardSend::stopReleasesThePortAtOnce()
{
    PtyBoard board;
    const TComPort *port = nullptr;
    BoardSender sender([&port] {
        auto line = std::make_unique<TComPort>();
        port = line.get();
        return line;
    });
    BoardValueTexts texts;
    texts.fill(QByteArray("1234567"));
    std::vector<qint64> took;
    for (int stop = 0; stop < 5; ++stop) {
        const qsizetype before = board.received().size();
        sender.start(LinkSettings{1, 20}, texts);
        QVERIFY(board.waitForBytes(before + 3, 5000));
        // At another moment of a byte pause each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * stop + 3));
        QElapsedTimer clock;
        clock.start();
        sender.cancel();
        QVERIFY(sender.waitUntilStopped(1000));
        took.push_back(clock.nsecsElapsed() / 1000);
        QTRY_VERIFY(!sender.busy());
        QVERIFY(!port->connected());
    }
    std::sort(took.begin(), took.end());
    QVERIFY2(took[took.size() / 2] < 8000,
             qPrintable(QStringLiteral("median %1 µs").arg(took[took.size() / 2])));
}

void tst_BoardSend::busyLine()
{
    // Another writer takes every bit of room on the line for 300 ms: the system then refuses
    // bytes it had just said it would take. Each is tried again within its 1100 ms.
    using namespace std::chrono_literals;
    PtyBoard board;
    ReportCapture reports;
    Window window;
    board.crowdFor(300ms);
    window.send();
    QCOMPARE(reports.texts, QStringList());
    QVERIFY(board.waitForBytes(190, 5000));
    QCOMPARE(board.received(), expectedBytes());
    QVERIFY(!window.port->connected());
}

QTEST_MAIN(tst_BoardSend)
#include "tst_boardsend.moc"
