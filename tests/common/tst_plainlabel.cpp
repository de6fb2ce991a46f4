#include "legacyfont.h"
#include "plainlabel.h"

#include <QAccessible>
#include <QTest>

namespace
{

struct Look {
    QString text;
    QFont font;
    Qt::Alignment alignment;
    // Sized to its text when not valid.
    QSize size;
    bool enabled = true;
};

// The label on a yellow ground, as the setup window has it, grabbed with its ground.
QImage grabbed(QLabel *label, const Look &look, QWidget &ground)
{
    ground.setAutoFillBackground(true);
    QPalette colours = ground.palette();
    colours.setColor(QPalette::Window, Qt::yellow);
    ground.setPalette(colours);
    ground.resize(240, 90);
    label->setParent(&ground);
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, QColor(0x00, 0x00, 0x80));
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
    QTest::newRow("disabled") << comNo << Look{QStringLiteral("grey"), line, top, {}, false};
    QTest::newRow("emptied") << comNo << Look{QString(), line, top, {120, 20}};
}

// Pixel for pixel, after a first look and then another: the kept layout follows the text, the
// font and the room it is drawn in.
void tst_PlainLabel::drawsAsQLabel()
{
    QFETCH(Look, first);
    QFETCH(Look, then);
    QWidget plainGround;
    QWidget kept;
    auto *plain = new QLabel;
    auto *label = new PlainLabel;
    QCOMPARE(grabbed(label, first, kept), grabbed(plain, first, plainGround));
    QCOMPARE(grabbed(label, then, kept), grabbed(plain, then, plainGround));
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
