/*
 * Checks the simulator's board window by feeding it decoded frames and line statistics directly,
 * with no serial line involved. What a display shows is judged from a grabbed image, by counting
 * bright red pixels in the column of one character position, so the tests depend on the drawing
 * and not just on stored text. The remaining checks read titles, texts and lit states from the
 * widgets.
 */
#include "boardrow.h"
#include "boardwindow.h"
#include "sevensegmentdisplay.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace
{

bool isLitRed(QRgb pixel)
{
    // The high red floor and low green and blue ceilings keep dim or greyish pixels out of the
    // count.
    return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// How many brightly lit pixels one position of a display shows.
int litPixels(SevenSegmentDisplay *display, int position, int positions = 7)
{
    const QImage image = display->grab().toImage();
    // Integer division gives equal columns; a remainder of pixels at the right edge belongs to no
    // position.
    const int width = image.width() / positions;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = position * width; x < (position + 1) * width; ++x)
            count += isLitRed(image.pixel(x, y));
    }
    return count;
}

// The fault field keeps its default, so a caller wanting a malformed frame sets it afterwards.
DecodedFrame goodFrame(int row, const std::string &left, const std::string &right)
{
    DecodedFrame frame;
    frame.row = row;
    frame.values = {left, right};
    return frame;
}

} // namespace

class tst_BoardWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsReceivedRow();
    void positions_data();
    void positions();
    void statusLine();
};

void tst_BoardWindow::showsReceivedRow()
{
    BoardWindow window("/dev/pts/7", "com1");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("ledboard-sim: /dev/pts/7 as com1"));
    SevenSegmentDisplay *left = window.findChild<SevenSegmentDisplay *>("row3Value0");
    QVERIFY(left);
    // Position 3 is where the "1" of "   1234" will appear; it must be dark first for the later
    // check to mean anything.
    QCOMPARE(litPixels(left, 3), 0);

    window.showFrame(goodFrame(3, "   1234", "0000005"));
    QCOMPARE(window.row(3)->value(1)->text(), std::string("0000005"));
    QCOMPARE(litPixels(left, 2), 0);
    QVERIFY(litPixels(left, 3) > 0);
    QVERIFY(window.row(3)->isLit());
    QVERIFY(!window.row(4)->isLit());
    // The row goes dark by itself. The macro keeps running the event loop while it polls, and four
    // flash times leave room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!window.row(3)->isLit(), BoardRow::flashMs * 4);

    // A malformed frame changes no row.
    DecodedFrame bad = goodFrame(3, "9999999", "9999999");
    // The values are well formed and differ from those shown, so the fault alone must keep them
    // off the board.
    bad.fault = FrameFault::Length;
    window.showFrame(bad);
    QCOMPARE(window.row(3)->value(0)->text(), std::string("   1234"));
    QVERIFY(!window.row(3)->isLit());
}

void tst_BoardWindow::positions_data()
{
    QTest::addColumn<char>("character");
    QTest::addColumn<char>("lessLitThan"); // a character that lights more, or 0
    QTest::addColumn<bool>("lit");

    QTest::newRow("blank is dark") << ' ' << '\0' << false;
    QTest::newRow("1 lights two segments") << '1' << '7' << true;
    QTest::newRow("7 lights three") << '7' << '8' << true;
    QTest::newRow("minus") << '-' << '1' << true;
    QTest::newRow("letter with a segment form") << 'E' << '8' << true;
    QTest::newRow("letter drawn as a glyph") << 'X' << '\0' << true;
    QTest::newRow("8-bit Turkish letter") << '\xdd' << '\0' << true;
    QTest::newRow("control byte") << '\x0b' << '\0' << true;
}

void tst_BoardWindow::positions()
{
    QFETCH(char, character);
    QFETCH(char, lessLitThan);
    QFETCH(bool, lit);

    SevenSegmentDisplay display(2);
    display.resize(display.sizeHint());
    // Braces build a two-character string even when the second is '\0'; position 1 then holds that
    // byte and is not measured.
    display.setText(std::string{character, lessLitThan});
    const int pixels = litPixels(&display, 0, 2);
    QCOMPARE(pixels > 0, lit);
    if (lessLitThan != '\0')
        QVERIFY2(pixels < litPixels(&display, 1, 2), qPrintable(QString::number(pixels)));
}

void tst_BoardWindow::statusLine()
{
    // An empty link name drops the "as ..." part of the title.
    BoardWindow window("/dev/ttyUSB0", "");
    QCOMPARE(window.windowTitle(), QStringLiteral("ledboard-sim: /dev/ttyUSB0"));
    LineStatistics statistics;
    statistics.bytes = 190;
    statistics.frames = 9;
    statistics.malformed = 1;
    // Shown with three decimals, 2.0126 becomes 2.013; the frame gaps are left unset and show as
    // "-".
    statistics.byteGapMinMs = 2.0126;
    statistics.byteGapMedianMs = 2.05;
    window.showStatistics(statistics);
    QCOMPARE(
        window.statusLine()->text(),
        QStringLiteral("bytes 190   frames 9   malformed 1   skipped 0\n"
                       "byte gap min 2.013 ms, median 2.050 ms   frame gap min - ms, median - ms"));
}

QTEST_MAIN(tst_BoardWindow)
#include "tst_boardwindow.moc"
