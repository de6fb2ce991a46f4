/*
 * Brings up the program's two forms and checks how they look. One test grabs each window as an
 * image under a light and a dark palette and measures the contrast within each visible part; the
 * other compares the parts' rectangles with their window and with one another. Both take the
 * rectangles from partsOf and open the second form through the first one's SETUP1 action. The
 * palette belongs to the whole process, so the test that changes it also restores it.
 */
#include "activewindow.h"
#include "fieldcolours.h"
#include "linksettings.h"
#include "programwindows.h"
#include "reportcapture.h"
#include "testfiles.h"
#include "tform1.h"
#include "tform2.h"
#include "tmaskedit.h"
#include "tspinedit.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace
{

// A desktop's dark theme, with the colours of KDE's Breeze Dark.
QPalette darkPalette()
{
    const QColor ground(0x31, 0x36, 0x3b);
    const QColor text(0xef, 0xf0, 0xf1);
    // The order is window text, button, light, dark, mid, text, bright text, base and window.
    // Base, the ground of entry fields, is a darker shade than the window. The constructor has no
    // parameters for the highlight and tool tip roles, so they are set one by one.
    QPalette dark(text, ground, ground.lighter(150), ground.darker(150), ground.darker(120), text,
                  text, QColor(0x23, 0x26, 0x29), ground);
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::ToolTipBase, ground);
    dark.setColor(QPalette::ToolTipText, text);
    return dark;
}

// The contrast of what is drawn in a part of an image: its ground is the colour most of it has,
// its text the colour that stands out most against that.
double contrastIn(const QImage &image, const QRect &part)
{
    std::map<QRgb, int> counts;
    // Clipping keeps pixel() within the image. A part wholly outside it gives an empty rectangle,
    // no counts and the result 1, which fails the check instead of passing unseen.
    const QRect inside = part & image.rect();
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            ground = colour;
            most = count;
        }
    }
    double best = 1;
    // Smoothed letter edges add many in-between colours; taking the best ratio lets the full text
    // colour decide. A part drawn in one colour stays at 1.
    for (const auto &entry : counts)
        best = std::max(best, contrastRatio(QColor(ground), QColor(entry.first)));
    return best;
}

// What each window shows: the texts, fields and buttons, by name, with where they lie in it.
std::map<QString, QRect> partsOf(QWidget &window, QWidget &client)
{
    // The object name is the key, so parts need distinct names: of two with the same name only the
    // later one would be kept.
    std::map<QString, QRect> parts;
    for (QWidget *part : client.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible() || part->isWindow())
            continue;
        if (qobject_cast<QLabel *>(part) && qobject_cast<QLabel *>(part)->text().isEmpty())
            continue;
        // The place is relative to window, not to client, because the first form's parts lie in
        // its central widget while the grabbed image also holds the menu bar above it.
        parts[part->objectName()] = QRect(part->mapTo(&window, QPoint(0, 0)), part->size());
    }
    return parts;
}

} // namespace

// Both windows as they come up for the user: every text readable, every part in its place.
class tst_BothWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextReadable_data();
    void everyTextReadable();
    void everyPartInsideAndApart();

private:
    QTemporaryDir m_home;
};

void tst_BothWindows::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The folder is a member so that the private home outlasts all the tests, and it is set here,
    // before any of them makes a Program.
    TestFiles::usePrivateHome(m_home.path());
}

void tst_BothWindows::everyTextReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void tst_BothWindows::everyTextReadable()
{
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    // A failed QVERIFY returns from the function at once, so only a guard is sure to restore the
    // palette before the next row.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    // The light row takes the style's standard palette and not the one found at the start, which
    // may come from a dark desktop.
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());

    QTemporaryDir folder;
    ReportCapture capture;
    Program program(folder.path());
    // The widest status texts.
    program.link = {20, 20};
    for (int i = 1; i <= TForm1::fieldCount; ++i)
        program.form1.MaskEdit(i)->assign("1234567");
    QVERIFY(activate(program.form1));
    program.form1.findChild<QAction *>(QStringLiteral("SETUP1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));

    struct Window {
        QWidget *window;
        QWidget *client;
    };
    const QList<Window> windows{{&program.form1, program.form1.centralWidget()},
                                {&program.form2, &program.form2}};
    for (const Window &shown : windows) {
        const QImage image = shown.window->grab().toImage();
        std::map<QString, QRect> parts = partsOf(*shown.window, *shown.client);
        if (shown.window == &program.form1) {
            QMenuBar *bar = program.form1.menuBar();
            // Menu entries are actions and not widgets, so partsOf cannot find them. Their
            // rectangles are relative to the bar and are moved by the bar's place in the window.
            for (QAction *entry : bar->actions())
                parts[entry->text()] =
                    bar->actionGeometry(entry).translated(bar->mapTo(shown.window, QPoint()));
        }
        for (const auto &[name, where] : parts) {
            const double ratio = contrastIn(image, where);
            // Red reaches 4:1 at best, on white.
            const double minimum =
                name.startsWith(QLatin1String("MaskEdit")) ? valueFieldContrast : 4.5;
            QVERIFY2(reachesContrast(ratio, minimum),
                     qPrintable(QStringLiteral("%1 of %2: %3:1")
                                    .arg(name, shown.window->objectName())
                                    .arg(ratio, 0, 'f', 2)));
        }
    }
}

void tst_BothWindows::everyPartInsideAndApart()
{
    QTemporaryDir folder;
    TestFiles::write(folder.filePath("isimler.txt"), QByteArray("1\r\n").repeated(10));
    ReportCapture capture;
    Program program(folder.path());
    // The widest status texts.
    program.link = {20, 20};
    QVERIFY(activate(program.form1));
    // Makes sure the wide text is really on show; with a shorter one the overlap check would prove
    // less.
    QCOMPARE(program.form1.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("COM NO :com20"));
    program.form1.findChild<QAction *>(QStringLiteral("SETUP1"))->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));

    for (QWidget *client :
         {program.form1.centralWidget(), static_cast<QWidget *>(&program.form2)}) {
        // With the client given as both arguments the rectangles are in its own coordinates, the
        // same as those of client->rect().
        const std::map<QString, QRect> parts = partsOf(*client, *client);
        // Nearly empty maps would let the loops below pass with next to nothing checked.
        QVERIFY(parts.size() > 4);
        for (auto part = parts.begin(); part != parts.end(); ++part) {
            QVERIFY2(client->rect().contains(part->second),
                     qPrintable(part->first + QStringLiteral(" leaves its window")));
            // Starting after part compares each pair once and no part with itself: five parts make
            // 4 + 3 + 2 + 1 = 10 comparisons. Parts that merely touch do not intersect.
            for (auto other = std::next(part); other != parts.end(); ++other)
                QVERIFY2(!part->second.intersects(other->second),
                         qPrintable(part->first + QStringLiteral(" overlaps ") + other->first));
        }
    }
}

QTEST_MAIN(tst_BothWindows)
#include "tst_bothwindows.moc"
