/*
 * Feeds byte streams with made-up arrival times to the frame decoder and compares the outcome as
 * report text. Decoded frames pass through SimReport::frameLine and statistics through
 * SimReport::summaryLine, so these tests pin the wording and escaping of the reports together with
 * the decoding. Time is always an argument to the decoder, which makes gap figures exact and
 * independent of the machine's speed.
 */
#include "framedecoder.h"
#include "simreport.h"

#include <QTest>

using namespace std::chrono_literals;

namespace
{

// A row frame as the sender puts it on the wire, blanks already sent as "/".
QByteArray frame(const char *row, const QByteArray &left, const QByteArray &right)
{
    return QByteArray("\r\v") + row + left + right + "\n";
}

QStringList lines(const std::vector<DecodedFrame> &frames)
{
    QStringList out;
    for (const DecodedFrame &decoded : frames)
        out.append(QString::fromStdString(SimReport::frameLine(decoded)));
    return out;
}

// The view borrows the bytes. For a temporary such as stream.mid(i, 1) they last until the end of
// the full expression, so the result has to be used within the call.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), bytes.size());
}

} // namespace

class tst_FrameDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void gaps_data();
    void gaps();
    void medianFollowsRecentGaps();
};

void tst_FrameDecoder::decode_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("skipped");

    // This frame follows most of the damaged input below, to show that the decoder finds its place
    // again and loses nothing of the next good frame.
    const QByteArray row4 = frame("04", "1234567", "7654321");
    const QString row4Line = R"(frame 04 "1234567" "7654321")";

    QTest::newRow("good frame, blanks as /")
        << frame("03", "///1234", "0000005") << QStringList{R"(frame 03 "   1234" "0000005")"} << 0;
    QTest::newRow("all blank") << frame("09", "///////", "///////")
                               << QStringList{R"(frame 09 "       " "       ")"} << 0;
    QTest::newRow("two frames back to back")
        << frame("00", "//////1", "//////2") + row4
        << QStringList{R"(frame 00 "      1" "      2")", row4Line} << 0;
    // Garbage closed by 0x0A is reported as a malformed frame, here the 3 bytes "xy\n". The "\rz"
    // after it has no 0x0A before the real lead-in, so it adds 2 to skipped instead.
    QTest::newRow("garbage before a frame")
        << "xy\n\rz" + row4 << QStringList{R"(malformed lead-in 3 "xy\x0a")", row4Line} << 2;
    QTest::newRow("lone CRs before the lead-in") << "\r\r" + row4 << QStringList{row4Line} << 2;
    QTest::newRow("lost lead-in byte")
        << "\v041234567\n" + row4
        << QStringList{R"(malformed lead-in 11 "\x0b041234567\x0a")", row4Line} << 0;
    QTest::newRow("no lead-in") << "0312345670000005\n" + row4
                                << QStringList{R"(malformed lead-in 17 "0312345670000005\x0a")",
                                               row4Line}
                                << 0;
    // Both frames have the right 19 bytes, leaving the row code as the sole fault. ':' comes
    // directly after '9' in ASCII, so it catches a digit check that reaches one too far.
    QTest::newRow("row code not 0 and a digit")
        << frame("13", "1234567", "1234567") + frame("0:", "1234567", "1234567") + row4
        << QStringList{R"(malformed row-code 19 "\x0d\x0b1312345671234567\x0a")",
                       R"(malformed row-code 19 "\x0d\x0b0:12345671234567\x0a")", row4Line}
        << 0;
    QTest::newRow("short value text")
        << frame("02", "123", "0000005") + row4
        << QStringList{R"(malformed length 15 "\x0d\x0b021230000005\x0a")", row4Line} << 0;
    QTest::newRow("long value text")
        << frame("02", "12345678", "0000005") + row4
        << QStringList{R"(malformed length 20 "\x0d\x0b02123456780000005\x0a")", row4Line} << 0;
    // A new 0x0D 0x0B pair ends the unfinished frame; its 6 bytes are reported and the pair itself
    // starts row4.
    QTest::newRow("cut off by the next lead-in")
        << "\r\v0312" + row4 << QStringList{R"(malformed length 6 "\x0d\x0b0312")", row4Line} << 0;
    // The length counts all 2 + 2 + 1000 + 1 = 1005 bytes, while the report quotes just the first
    // 64: the four leading bytes and 60 nines.
    QTest::newRow("overlong frame kept short")
        << frame("01", QByteArray(1000, '9'), "") + row4
        << QStringList{"malformed length 1005 \"\\x0d\\x0b01" + QString(60, '9') + '"', row4Line}
        << 0;
    // A 0x0D without 0x0B after it, or a 0x0B alone, stays part of the text and does not cut the
    // frame off. The second literal is split because a hex escape would otherwise take in the
    // digits that follow.
    QTest::newRow("odd bytes inside the texts")
        << frame("05", "1\r\"\\\xdd/7",
                 "\x0b"
                 "234567")
        << QStringList{R"(frame 05 "1\x0d\"\\\xdd 7" "\x0b234567")"} << 0;
}

void tst_FrameDecoder::decode()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);
    QFETCH(int, skipped);

    // However the bytes are split into reads, the result is the same.
    FrameDecoder whole;
    QCOMPARE(lines(whole.feed(view(stream), 0ms)), expected);
    FrameDecoder byByte;
    QStringList seen;
    // Feeding single bytes puts a read boundary at every place in the stream, inside the lead-in
    // too, so state must carry over between calls.
    for (int i = 0; i < stream.size(); ++i)
        seen += lines(byByte.feed(view(stream.mid(i, 1)), std::chrono::milliseconds(i)));
    QCOMPARE(seen, expected);

    const LineStatistics statistics = byByte.statistics();
    QCOMPARE(statistics.bytes, std::uint64_t(stream.size()));
    // Each expected line is one frame, good or malformed, so the counters can be derived from the
    // list; skipped bytes leave no line and need their own column.
    QCOMPARE(statistics.frames, std::uint64_t(expected.filter(QLatin1String("frame ")).size()));
    QCOMPARE(statistics.malformed,
             std::uint64_t(expected.filter(QLatin1String("malformed ")).size()));
    QCOMPARE(statistics.skipped, std::uint64_t(skipped));
}

void tst_FrameDecoder::gaps_data()
{
    // Arrival times in milliseconds, one for each byte.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<double>>("arrivals");
    QTest::addColumn<QString>("summary");

    QTest::newRow("nothing") << QByteArray() << QList<double>{}
                             << "summary bytes=0 frames=0 malformed=0 skipped=0 "
                                "byte_gap_min_ms=- byte_gap_median_ms=- "
                                "frame_gap_min_ms=- frame_gap_median_ms=-";
    // Gaps are 1, 2, 3 and 4 ms, so the median is (2 + 3) / 2 = 2.5. With neither 0x0A nor a
    // lead-in seen yet, the five bytes count as neither malformed nor skipped.
    QTest::newRow("median of an even count is the middle pair's mean")
        << QByteArray("abcde") << QList<double>{0, 1, 3, 6, 10}
        << "summary bytes=5 frames=0 malformed=0 skipped=0 "
           "byte_gap_min_ms=1.000 byte_gap_median_ms=2.500 "
           "frame_gap_min_ms=- frame_gap_median_ms=-";

    // Delay setting 1: 2 ms after every byte, 10 ms more after each frame.
    QByteArray paced;
    QList<double> pacedAt;
    double now = 0;
    for (const char *row : {"00", "01", "02"}) {
        for (const char byte : frame(row, "///////", "//////1")) {
            paced += byte;
            pacedAt += now;
            now += 2;
        }
        // Comes on top of the 2 ms already added after the 0x0A, which makes each frame gap 12 ms.
        // The two long gaps among 56 byte gaps do not move the byte median.
        now += 10;
    }
    QTest::newRow("paced send") << paced << pacedAt
                                << "summary bytes=57 frames=3 malformed=0 skipped=0 "
                                   "byte_gap_min_ms=2.000 byte_gap_median_ms=2.000 "
                                   "frame_gap_min_ms=12.000 frame_gap_median_ms=12.000";

    // Frame gaps run from a frame's 0x0A to the next 0x0D, across garbage between them, but not
    // from a frame that was cut off.
    const QByteArray a = frame("00", "1111111", "1111111");
    const QByteArray cut = "\r\v01";
    // The first frame's 0x0A arrives at 18 * 0.5 = 9 ms and the cut-off frame's 0x0D at 30.25, a
    // gap of 21.25. The last gap is 116 - 58 = 58, and the median of the two is 39.625. The 6.75
    // ms after the cut-off frame must not appear as a frame gap, or it would become the minimum.
    QList<double> mixedAt;
    for (int i = 0; i < 19; ++i)
        mixedAt += i * 0.5;
    mixedAt += {20, 21};        // "xx" after the first frame
    for (int i = 0; i < 4; ++i) // the cut-off frame, its 0x0D at 30.25
        mixedAt += 30.25 + i;
    for (int i = 0; i < 19; ++i) // a frame right after the cut-off one
        mixedAt += 40 + i;
    for (int i = 0; i < 19; ++i) // 58 ms after the previous 0x0A
        mixedAt += 116 + i;
    QTest::newRow("frame gaps") << a + "xx" + cut + a + a << mixedAt
                                << "summary bytes=63 frames=3 malformed=1 skipped=2 "
                                   "byte_gap_min_ms=0.500 byte_gap_median_ms=1.000 "
                                   "frame_gap_min_ms=21.250 frame_gap_median_ms=39.625";
}

void tst_FrameDecoder::gaps()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<double>, arrivals);
    QFETCH(QString, summary);
    // Guards the indexing below, since a table row with too few times would read past the end of
    // the list.
    QCOMPARE(arrivals.size(), stream.size());

    FrameDecoder decoder;
    for (int i = 0; i < stream.size(); ++i) {
        // Rounding to whole nanoseconds keeps fractions such as 30.25 ms exact.
        const auto at = std::chrono::nanoseconds(std::llround(arrivals[i] * 1e6));
        decoder.feed(view(stream.mid(i, 1)), at);
    }
    QCOMPARE(QString::fromStdString(SimReport::summaryLine(decoder.statistics())), summary);
}

void tst_FrameDecoder::medianFollowsRecentGaps()
{
    GapStatistics gaps;
    for (std::size_t i = 0; i < GapStatistics::window; ++i)
        gaps.add(1ms);
    // One more than half the window, so 5 ms gaps are the majority of the recent ones. With a
    // window of 8, say, five 5s and three 1s remain and the median is 5; over all 13 gaps it would
    // be 1.
    for (std::size_t i = 0; i <= GapStatistics::window / 2; ++i)
        gaps.add(5ms);
    QCOMPARE(gaps.medianMs(), 5.0);
    QCOMPARE(gaps.minimumMs(), 1.0);
    // The count goes on past the window: 8 + 5 = 13 in the same example, which is 8 * 3 / 2 + 1.
    QCOMPARE(gaps.count(), GapStatistics::window * 3 / 2 + 1);
}

// No application object is needed, as nothing here uses an event loop or timers.
QTEST_APPLESS_MAIN(tst_FrameDecoder)
#include "tst_framedecoder.moc"
