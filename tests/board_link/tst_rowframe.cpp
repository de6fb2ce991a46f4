/*
 * Checks the bytes a board row becomes and the time left between them. The tests on content and
 * order write into a recorder that logs writes and pauses as text and never sleeps, so they
 * compare exact strings. The timing tests put a pacer in front of a port that really takes time
 * and stamps each write with the steady clock. The stop tests run a second thread that requests
 * the stop while the test thread waits, and join it before they judge the result.
 */
#include "rowframe.h"

#include "pacer.h"
#include "precisepause.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

// Records every write and pause, in order, as "w0d" (the byte in hex) and "p20" (milliseconds).
class Recorder : public ByteSink
{
public:
    void writeByte(char byte) override
    {
        // The count goes up even for the write that throws, and the throw comes before the append,
        // so a failed write leaves no event. With failAt at -1 the count, which starts at 0,
        // doesn't match.
        if (writes++ == failAt)
            throw std::runtime_error("write failed");
        // The cast keeps a byte above 0x7f from turning negative where char is signed. Width 2
        // with a zero fill makes a line feed "w0a", not "wa".
        events.append(QStringLiteral("w%1").arg(quint8(byte), 2, 16, QChar(u'0')));
    }
    // Appends to the same list as the writes, which is what makes their order comparable. The
    // returned function holds this recorder's address, so the recorder must outlive it.
    Pause pause()
    {
        return [this](qint64 milliseconds) {
            events.append(QStringLiteral("p%1").arg(milliseconds));
        };
    }
    // Number of the write that fails, counting from 0; none by default.
    int failAt = -1;
    int writes = 0;
    QStringList events;
};

// A port whose writes take a while, as one whose line is backed up; it notes when each write
// began and returned.
class SlowPort : public ByteSink
{
public:
    explicit SlowPort(int milliseconds) : m_takes(milliseconds) {}
    void writeByte(char byte) override
    {
        // Stamped before the sleep, while the return is stamped after it, so the write's own time
        // lies between the two and can be told apart from a pause.
        began.push_back(std::chrono::steady_clock::now());
        std::this_thread::sleep_for(m_takes);
        returned = std::chrono::steady_clock::now();
        returns.push_back(returned);
        bytes.append(byte);
    }
    SteadyTime returned;
    // Entry i here, in returns and in bytes belongs to the same write.
    std::vector<SteadyTime> began;
    std::vector<SteadyTime> returns;
    QByteArray bytes;

private:
    std::chrono::milliseconds m_takes;
};

// Cuts off the fraction, which can't change the outcome against a whole bound: 1999.9 becomes 1999
// and still misses 2000.
qint64 microseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(span).count();
}

QByteArray blanks(int count)
{
    return QByteArray(count, ' ');
}

} // namespace

class tst_RowFrame : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
    void pacing_data();
    void pacing();
    void failingWriteEndsTheRow();
    void pacerPauses_data();
    void pacerPauses();
    void pausesCountFromTheWritesReturn_data();
    void pausesCountFromTheWritesReturn();
    void stopEndsAPause();
    void stopWait_data();
    void stopWait();
    void pauseLastsAtLeastItsLength();
};

// The expected bytes are CR, VT, the row number in two digits, the left and right texts joined,
// then LF. A space in a text goes out as '/'.
void tst_RowFrame::frame_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("row 0 all blank")
        << 0 << blanks(7) << blanks(7) << QByteArray("\r\v00//////////////\n");
    QTest::newRow("row 9 all blank")
        << 9 << blanks(7) << blanks(7) << QByteArray("\r\v09//////////////\n");
    // The three leading spaces become 2f 2f 2f, followed by 31 to 34 for "1234", the seven
    // right-hand digits and the closing 0a.
    QTest::newRow("row 3 example") << 3 << QByteArray("   1234") << QByteArray("0000005")
                                   << QByteArray::fromHex("0d0b30332f2f2f31323334303030303030350a");
    QTest::newRow("short left text not padded")
        << 1 << QByteArray(" 12") << QByteArray("7654321") << QByteArray("\r\v01/127654321\n");
    QTest::newRow("long texts not cut")
        << 2 << QByteArray("123456789") << QByteArray("") << QByteArray("\r\v02123456789\n");
    QTest::newRow("bytes above 0x7f pass as they are")
        << 4 << QByteArray("\xdd\xff \x80") << QByteArray("\xc4\xb0")
        << QByteArray("\r\v04\xdd\xff/\x80\xc4\xb0\n");
}

void tst_RowFrame::frame()
{
    QFETCH(int, row);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QByteArray, expected);
    QCOMPARE(rowFrame(rowPayload(row, {left, right})), expected);
}

// Each byte is followed by a pause of twice the delay, and the frame by one more of ten times the
// delay: 20 gives p40 after each byte and p200 at the end. Negative delays count as 0, yet their
// pauses are still asked for.
void tst_RowFrame::pacing_data()
{
    QTest::addColumn<qint32>("delay");
    QTest::addColumn<QString>("events");

    // The frame of payload "07": CR VT "0" "7" LF.
    QTest::newRow("0") << 0 << "w0d p0 w0b p0 w30 p0 w37 p0 w0a p0 p0";
    QTest::newRow("1") << 1 << "w0d p2 w0b p2 w30 p2 w37 p2 w0a p2 p10";
    QTest::newRow("20") << 20 << "w0d p40 w0b p40 w30 p40 w37 p40 w0a p40 p200";
    QTest::newRow("negative") << -5 << "w0d p0 w0b p0 w30 p0 w37 p0 w0a p0 p0";
    QTest::newRow("lowest") << qint32(-2147483647 - 1) << "w0d p0 w0b p0 w30 p0 w37 p0 w0a p0 p0";
    // Twice this delay is 4294967294 and ten times is 21474836470, so the product has to be formed
    // in 64 bits.
    QTest::newRow("above 32 bits") << 2147483647
                                   << "w0d p4294967294 w0b p4294967294 w30 p4294967294 "
                                      "w37 p4294967294 w0a p4294967294 p21474836470";
}

void tst_RowFrame::pacing()
{
    QFETCH(qint32, delay);
    QFETCH(QString, events);
    Recorder recorder;
    sendRow(recorder, recorder.pause(), delay, "07");
    QCOMPARE(recorder.events.join(u' '), events);
}

void tst_RowFrame::failingWriteEndsTheRow()
{
    Recorder recorder;
    // Write 2 is the third byte, the first row digit. Only CR and VT with their pauses are logged:
    // neither a byte pause nor the frame pause follows the failure.
    recorder.failAt = 2;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             sendRow(recorder, recorder.pause(), 1, rowPayload(5, {"1", "2"})));
    QCOMPARE(recorder.events.join(u' '), QStringLiteral("w0d p2 w0b p2"));
}

void tst_RowFrame::pacerPauses_data()
{
    QTest::addColumn<int>("writeTakes");
    QTest::addColumn<QList<qint64>>("pauses");
    // Counted from the moment the write returned: the write's own time is never taken off.
    QTest::addColumn<qint64>("atLeastMicroseconds");
    QTest::newRow("quick write") << 0 << QList<qint64>{3} << qint64(3000);
    QTest::newRow("slow write keeps its whole pause") << 5 << QList<qint64>{3} << qint64(3000);
    // Successive pauses add up, 2 + 10 = 12 ms, rather than both counting from the same write.
    QTest::newRow("frame pause after byte pause") << 0 << QList<qint64>{2, 10} << qint64(12000);
    QTest::newRow("negative") << 0 << QList<qint64>{-5, -50} << qint64(0);
}

void tst_RowFrame::pacerPauses()
{
    QFETCH(int, writeTakes);
    QFETCH(QList<qint64>, pauses);
    QFETCH(qint64, atLeastMicroseconds);
    SlowPort port(writeTakes);
    Pacer pacer(port);
    pacer.writeByte('x');
    for (const qint64 milliseconds : pauses)
        pacer.pause(milliseconds);
    const auto paused = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - port.returned)
                            .count();
    QVERIFY2(paused >= atLeastMicroseconds, qPrintable(QString::number(paused)));
    // The wide upper margin leaves room for a busy scheduler while still catching a pause that
    // runs far too long.
    QVERIFY2(paused < atLeastMicroseconds + 100'000, qPrintable(QString::number(paused)));
}

void tst_RowFrame::pausesCountFromTheWritesReturn_data()
{
    QTest::addColumn<int>("writeTakes");
    QTest::newRow("quick writes") << 0;
    QTest::newRow("slow writes") << 3;
}

// Three frames as a send paces them: from every write's return to the next write at least 2·d,
// from a frame's last byte to the next frame's first at least 12·d.
void tst_RowFrame::pausesCountFromTheWritesReturn()
{
    QFETCH(int, writeTakes);
    constexpr qint32 delay = 1;
    SlowPort port(writeTakes);
    Pacer pacer(port);
    const Pause pause = [&pacer](qint64 milliseconds) {
        pacer.pause(milliseconds);
    };
    for (int row = 0; row < 3; ++row)
        sendRow(pacer, pause, delay, rowPayload(row, {"12", "3"}));
    // CR, VT, two row digits, "12", "3" and LF make 8 bytes a frame.
    QCOMPARE(port.bytes.size(), 3 * 8);
    for (size_t i = 1; i < port.began.size(); ++i) {
        // CR occurs in these frames only as their first byte, so it marks the gap that must also
        // hold the frame pause: 2 ms after the LF plus 10 ms.
        const bool frameStart = port.bytes.at(qsizetype(i)) == '\r';
        const qint64 least = 1000 * (frameStart ? 12 * delay : 2 * delay);
        const qint64 paused = microseconds(port.began[i] - port.returns[i - 1]);
        QVERIFY2(paused >= least, qPrintable(QStringLiteral("byte %1: %2 µs").arg(i).arg(paused)));
    }
}

void tst_RowFrame::stopEndsAPause()
{
    SlowPort port(0);
    SendStop stop;
    Pacer pacer(port, &stop);
    pacer.writeByte('x');
    SteadyTime requested;
    std::thread stopper([&stop, &requested] {
        std::this_thread::sleep_for(std::chrono::milliseconds(45));
        requested = std::chrono::steady_clock::now();
        stop.request();
    });
    bool stopped = false;
    try {
        // Far longer than the 45 ms before the request, so only the stop can end it in time.
        pacer.pause(100'000);
    } catch (const Pacer::Stopped &) {
        stopped = true;
    }
    const SteadyTime ended = std::chrono::steady_clock::now();
    // Joined before any check, because a failing check returns from the test and destroying a
    // joinable thread ends the program. The join also makes the stopper's write to requested
    // visible here.
    stopper.join();
    QVERIFY(stopped);
    // The pause wakes on the request itself, not at a later look at it.
    const qint64 late = microseconds(ended - requested);
    QVERIFY2(late < 10'000, qPrintable(QStringLiteral("%1 µs").arg(late)));
    // Nothing more is written once the flag is set.
    QVERIFY_THROWS_EXCEPTION(Pacer::Stopped, pacer.writeByte('y'));
    QCOMPARE(port.bytes, QByteArray("x"));
}

void tst_RowFrame::stopWait_data()
{
    QTest::addColumn<int>("waitMilliseconds");
    // -1: no request; 0: requested before the wait; otherwise requested that long into it.
    QTest::addColumn<int>("requestAfter");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("deadlineCame");
    QTest::newRow("deadline, never early") << 5 << -1 << false << true;
    QTest::newRow("requested before") << 10'000 << 0 << false << false;
    QTest::newRow("requested during") << 10'000 << 30 << false << false;
    // The request is made and then withdrawn before the wait begins, so the wait runs its full 5
    // ms and reports the deadline.
    QTest::newRow("reset withdraws the request") << 5 << 0 << true << true;
}

void tst_RowFrame::stopWait()
{
    QFETCH(int, waitMilliseconds);
    QFETCH(int, requestAfter);
    QFETCH(bool, reset);
    QFETCH(bool, deadlineCame);
    SendStop stop;
    if (requestAfter == 0)
        stop.request();
    if (reset)
        stop.reset();
    QCOMPARE(stop.requested(), requestAfter == 0 && !reset);
    const SteadyTime start = std::chrono::steady_clock::now();
    const SteadyTime deadline = start + std::chrono::milliseconds(waitMilliseconds);
    // Stays empty unless the request is due during the wait, hence the joinable test before the
    // join.
    std::thread stopper;
    if (requestAfter > 0)
        stopper = std::thread([&stop, requestAfter] {
            std::this_thread::sleep_for(std::chrono::milliseconds(requestAfter));
            stop.request();
        });
    // True means the deadline came, false that a request ended the wait.
    const bool came = stop.waitUntil(deadline);
    const SteadyTime ended = std::chrono::steady_clock::now();
    if (stopper.joinable())
        stopper.join();
    QCOMPARE(came, deadlineCame);
    // A deadline result must not come early. A requested one must come within a second of the
    // request, far below the 10 s deadline.
    if (deadlineCame)
        QVERIFY(ended >= deadline);
    else
        QVERIFY2(ended - start < std::chrono::milliseconds(requestAfter + 1000),
                 qPrintable(QString::number(microseconds(ended - start))));
}

void tst_RowFrame::pauseLastsAtLeastItsLength()
{
    QElapsedTimer clock;
    clock.start();
    precisePause(3);
    QVERIFY2(clock.nsecsElapsed() >= 3'000'000, qPrintable(QString::number(clock.nsecsElapsed())));
    clock.restart();
    // A negative length must return at once like zero. Taken as a full second, it would break the
    // 500 ms limit.
    precisePause(-1000);
    precisePause(0);
    QVERIFY(clock.elapsed() < 500);
}

QTEST_APPLESS_MAIN(tst_RowFrame)
#include "tst_rowframe.moc"
