#include "keptpictures.h"
#include "legacyfont.h"
#include "plainlabel.h"

#include <QAccessible>
#include <QScreen>
#include <QTest>

#include <utility>

namespace
{

struct Look {
    QString text;
    QFont font;
    Qt::Alignment alignment;
    // Sized to its text when not valid.
    QSize size;
    bool enabled = true;
    QColor colour = QColor(0x00, 0x00, 0x80);
};

// The label on a yellow ground, as the setup window has it, grabbed with its ground; filled, the
// label paints that ground in its room itself, as a kept label of the window does.
QImage grabbed(QLabel *label, const Look &look, QWidget &ground, bool filled = false)
{
    ground.setAutoFillBackground(true);
    QPalette colours = ground.palette();
    colours.setColor(QPalette::Window, Qt::yellow);
    ground.setPalette(colours);
    ground.resize(240, 90);
    label->setParent(&ground);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(filled);
    label->setAttribute(Qt::WA_OpaquePaintEvent, filled);
    setTextColour(label, look.colour);
    label->move(5, 3);
    label->setText(look.text);
    label->setFont(look.font);
    label->setAlignment(look.alignment);
    label->setEnabled(look.enabled);
    if (look.size.isValid())
        label->resize(look.size);
    else
        label->adjustSize();
    return ground.grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(Look)

class tst_PlainLabel : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsQLabel_data();
    void drawsAsQLabel();
    void shownAsQLabel_data();
    void shownAsQLabel();
    void readAsQLabel();
};

void tst_PlainLabel::drawsAsQLabel_data()
{
    QTest::addColumn<Look>("first");
    QTest::addColumn<Look>("then");

    const QFont caption = legacyFont(QStringLiteral("MS Sans Serif"), 19, true);
    const QFont line = legacyFont(QStringLiteral("MS Sans Serif"), 11);
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment middle = Qt::AlignLeft | Qt::AlignVCenter;
    const Look comNo{QStringLiteral("COM NO"), caption, middle, {}};
    const Look reach{QStringLiteral("COM3: /dev/ttyUSB0 — no \npermission: add your user to \n"
                                    "the dialout group"),
                     line,
                     top,
                     {182, 48}};
    QTest::newRow("caption") << comNo << comNo;
    QTest::newRow("caption with a dotted capital I")
        << comNo << Look{QStringLiteral("GECİKME"), caption, middle, {}};
    QTest::newRow("reach of one line")
        << reach << Look{QStringLiteral("port number 3: nothing answers"), line, top, {182, 16}};
    QTest::newRow("reach of three lines, after one")
        << Look{QStringLiteral("COM1: free"), line, top, {182, 48}} << reach;
    QTest::newRow("a long device path broken inside a word")
        << reach
        << Look{QStringLiteral("COM12: /dev/serial/by-id/usb-FTDI_\nFT232R_USB_UART_A50285BI-"
                               "if00-port0 \nis not a serial device"),
                line,
                top,
                {182, 48}};
    QTest::newRow("in the middle of a taller room")
        << comNo << Look{QStringLiteral("two\nlines"), line, middle, {120, 47}};
    QTest::newRow("at the bottom")
        << comNo
        << Look{QStringLiteral("low"), caption, Qt::AlignLeft | Qt::AlignBottom, {120, 47}};
    QTest::newRow("another font, same text")
        << comNo << Look{QStringLiteral("COM NO"), line, middle, {}};
    QTest::newRow("right-aligned")
        << comNo << Look{QStringLiteral("right"), line, Qt::AlignRight | Qt::AlignTop, {120, 20}};
    QTest::newRow("another colour, same text")
        << comNo << Look{QStringLiteral("COM NO"), caption, middle, {}, true, Qt::darkRed};
    QTest::newRow("disabled") << comNo << Look{QStringLiteral("grey"), line, top, {}, false};
    QTest::newRow("emptied") << comNo << Look{QString(), line, top, {120, 20}};
}

// Pixel for pixel, after a first look and then another: the kept layout, and the kept pictures of
// a label that paints its ground, follow the text, the font, the colours and the room.
void tst_PlainLabel::drawsAsQLabel()
{
    QFETCH(Look, first);
    QFETCH(Look, then);
    QWidget plainGround;
    QWidget kept;
    QWidget pictured;
    auto *plain = new QLabel;
    auto *label = new PlainLabel;
    auto *filled = new PlainLabel;
    const QImage plainFirst = grabbed(plain, first, plainGround);
    QCOMPARE(grabbed(label, first, kept), plainFirst);
    QCOMPARE(grabbed(filled, first, pictured, true), plainFirst);
    const QImage plainThen = grabbed(plain, then, plainGround);
    QCOMPARE(grabbed(label, then, kept), plainThen);
    QCOMPARE(grabbed(filled, then, pictured, true), plainThen);
    // The first look again, from its kept picture or a new one.
    QCOMPARE(grabbed(filled, first, pictured, true), plainFirst);
}

void tst_PlainLabel::shownAsQLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("from its picture") << QStringLiteral("COM NO") << true;
    QTest::newRow("drawn by QLabel") << QStringLiteral("grey") << false;
    QTest::newRow("emptied") << QString() << true;
}

// On the screen, where Qt leaves a label that paints all of itself its whole room, shown again
// after a change, and again as before: a kept label of a window, its ground included, as a QLabel
// on that window.
void tst_PlainLabel::shownAsQLabel()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    if (!copiesKeptPictures())
        QSKIP("kept labels draw anew on this system's windows");
    const QString first = QStringLiteral("COM1: /dev/ttyS0");
    QWidget plainWindow;
    QWidget keptWindow;
    QLabel *plain = makePlainLabel(&plainWindow, QStringLiteral("Label3"), first, {5, 3});
    QLabel *kept = makeKeptLabel(&keptWindow, QStringLiteral("Label3"), first, {5, 3});
    // Side by side: a window system without a compositor gives what covers a window as its
    // pixels.
    plainWindow.move(20, 20);
    keptWindow.move(220, 20);
    const auto show = [](QWidget &window, QLabel *label, const QString &text, bool enabled) {
        window.setAutoFillBackground(true);
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, Qt::yellow);
        window.setPalette(colours);
        window.resize(160, 60);
        label->resize(150, 40);
        setTextColour(label, QColor(0x00, 0x00, 0x80));
        window.hide();
        label->setText(text);
        label->setEnabled(enabled);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    };
    // What the screen shows, once the window system has it.
    const auto onScreen = [](QWidget &window) {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (const auto &[shownText, shownEnabled] :
         {std::pair{first, true}, std::pair{text, enabled}, std::pair{first, true}}) {
        QVERIFY(show(plainWindow, plain, shownText, shownEnabled));
        const QImage expected = plainWindow.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTRY_COMPARE(onScreen(plainWindow), expected);
        QVERIFY(show(keptWindow, kept, shownText, shownEnabled));
        QTRY_COMPARE(onScreen(keptWindow), expected);
    }
}

// A screen reader finds a label with its text, as any QLabel.
void tst_PlainLabel::readAsQLabel()
{
    QWidget window;
    PlainLabel *label =
        makeKeptLabel(&window, QStringLiteral("Label1"), QStringLiteral("COM NO"), {24, 24});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1")), label);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
    QVERIFY(read);
    QCOMPARE(read->role(), QAccessible::StaticText);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("COM NO"));
}

QTEST_MAIN(tst_PlainLabel)
#include "tst_plainlabel.moc"
