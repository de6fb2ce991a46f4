#include "screenfit.h"

#include <QTest>

namespace
{

// The frames of the two windows at their fixed positions, in the device-independent pixels the
// system lays windows out in at any scale: the main window, and the setup window with its
// one-line reach line.
constexpr QRect mainFrame{463, 159, 287, 432};
constexpr QRect setupFrame{344, 146, 222, 187};
// The taskbar along the bottom edge, as high at every scale.
constexpr int taskbarHeight = 40;

QRect workArea(QSize screen, int percent)
{
    return {0, 0, screen.width() * 100 / percent, screen.height() * 100 / percent - taskbarHeight};
}

} // namespace

// Where the windows go on screens of common sizes at every scale, and on unusual work areas.
class tst_ScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void placed_data();
    void placed();
    void everyScale_data();
    void everyScale();
};

void tst_ScreenFit::placed_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("main, 1280x720 at 100 %: where it is")
        << mainFrame << workArea({1280, 720}, 100) << mainFrame.topLeft();
    QTest::newRow("main, 1366x768 at 125 %: up to the taskbar")
        << mainFrame << workArea({1366, 768}, 125) << QPoint(463, 142);
    QTest::newRow("main, 1280x800 at 150 %: up to the taskbar")
        << mainFrame << workArea({1280, 800}, 150) << QPoint(463, 61);
    QTest::newRow("main, 1920x1080 at 200 %: up to the taskbar")
        << mainFrame << workArea({1920, 1080}, 200) << QPoint(463, 68);
    // Taller than the work area: the title bar stays on the screen.
    QTest::newRow("main, 1280x720 at 200 %: to the top, left of the right edge")
        << mainFrame << workArea({1280, 720}, 200) << QPoint(353, 0);
    QTest::newRow("setup, 1280x720 at 200 %: up to the taskbar")
        << setupFrame << workArea({1280, 720}, 200) << QPoint(344, 133);
    QTest::newRow("taskbar at the top")
        << QRect(463, 10, 287, 432) << QRect(0, 40, 1280, 680) << QPoint(463, 40);
    QTest::newRow("taskbar on the left")
        << QRect(20, 159, 287, 432) << QRect(62, 0, 1218, 720) << QPoint(62, 159);
    QTest::newRow("a screen left of the main one, past its left edge")
        << QRect(-2000, 100, 287, 432) << QRect(-1920, 0, 1920, 1040) << QPoint(-1920, 100);
    QTest::newRow("wider and taller than the area")
        << QRect(100, 100, 900, 700) << QRect(0, 0, 800, 560) << QPoint(0, 0);
    QTest::newRow("exactly the area")
        << QRect(0, 0, 800, 560) << QRect(0, 0, 800, 560) << QPoint(0, 0);
}

void tst_ScreenFit::placed()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, position);
    QCOMPARE(positionInside(frame, area), position);
}

void tst_ScreenFit::everyScale_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    const QList<QSize> screens{{1280, 720}, {1366, 768}, {1920, 1080}};
    const QList<int> scales{100, 125, 150, 175, 200};
    for (const QSize &screen : screens) {
        for (int percent : scales) {
            QTest::addRow("main, %dx%d at %d %%", screen.width(), screen.height(), percent)
                << mainFrame << workArea(screen, percent);
            QTest::addRow("setup, %dx%d at %d %%", screen.width(), screen.height(), percent)
                << setupFrame << workArea(screen, percent);
        }
    }
}

void tst_ScreenFit::everyScale()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    const QRect placed(positionInside(frame, area), frame.size());
    if (area.contains(frame)) {
        QCOMPARE(placed, frame);
        return;
    }
    // Within the area as far as the size allows; the title bar always on it.
    if (frame.width() <= area.width())
        QVERIFY(placed.left() >= area.left() && placed.right() <= area.right());
    if (frame.height() <= area.height())
        QVERIFY(placed.top() >= area.top() && placed.bottom() <= area.bottom());
    else
        QCOMPARE(placed.top(), area.top());
    // Moved by no more than it takes: an edge that was inside and still fits stays.
    if (frame.left() >= area.left() && frame.right() <= area.right())
        QCOMPARE(placed.left(), frame.left());
}

QTEST_GUILESS_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
