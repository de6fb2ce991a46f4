#include "activewindow.h"
#include "linksettings.h"
#include "portnaming.h"
#include "programwindows.h"
#include "ptyboard.h"
#include "testfiles.h"
#include "tform2.h"
#include "tspinedit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace
{

TSpinEdit *spin(QWidget &form, const char *name)
{
    return form.findChild<TSpinEdit *>(QLatin1String(name));
}

QLabel *label(QWidget &form, const char *name)
{
    return form.findChild<QLabel *>(QLatin1String(name));
}

} // namespace

// What both windows tell of the port a number reaches, through the ports folder's links and
// pseudo-terminals of POSIX systems.
class tst_PortReach : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portReach_data();
    void portReach();
    void reachAskedWhenShown();
    void deviceChangedWhileHidden();

private:
    QTemporaryDir m_home;
};

void tst_PortReach::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    TestFiles::usePrivateHome(m_home.path());
    QVERIFY(portsFolder().startsWith(m_home.path()));
}

void tst_PortReach::portReach_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("linked pseudo-terminal") << "pseudo-terminal";
    QTest::newRow("dangling link")
        << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0";
    QTest::newRow("link to a file") << "file";
    QTest::newRow("no link") << QString();
}

void tst_PortReach::portReach()
{
    QFETCH(QString, link);
    QVERIFY(QDir(portsFolder()).removeRecursively());
    std::optional<PtyBoard> board;
    QString reach3;
    QTemporaryDir place;
    QVERIFY(place.isValid());
    if (link == QLatin1String("file")) {
        const QString file = place.filePath(QStringLiteral("passwd"));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), file));
        reach3 = "com3: " + file + " is not a serial device";
    } else if (link == QLatin1String("pseudo-terminal")) {
        board.emplace(QStringLiteral("com3"));
        QVERIFY(board->isValid());
        reach3 = "com3: " + board->devicePath();
    } else if (!link.isEmpty()) {
        QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), link));
        reach3 = "com3: nothing answers (" + link + " is not there)";
    } else if (!QFileInfo::exists(QStringLiteral("/dev/ttyS2"))) {
        reach3 = QStringLiteral("com3: nothing answers (/dev/ttyS2 is not there)");
    }
    // Without a link com3 is the built-in /dev/ttyS2, which may be there or not.
    const auto matches = [&reach3](const QString &text) {
        return reach3.isEmpty() ? text.startsWith(QLatin1String("com3: /dev/ttyS2"))
                                : text == reach3;
    };

    QTemporaryDir folder;
    Program program(folder.path());
    program.link.portNumber = 3;
    QVERIFY(activate(program.form1));
    QLabel *status = label(program.form1, "Label1");
    QVERIFY2(matches(status->toolTip()), qPrintable(status->toolTip()));

    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    TSpinEdit *field = spin(program.form2, "SpinEdit1");
    QLabel *line = label(program.form2, "Label3");
    QVERIFY2(matches(field->toolTip()), qPrintable(field->toolTip()));
    QCOMPARE(line->toolTip(), field->toolTip());
    // The line shows the whole text, on as many lines as it needs within the window's width;
    // the window grows to hold them, and a screen reader hears the text in one piece.
    QCOMPARE(QString(line->text()).remove(u'\n'), field->toolTip());
    const QStringList lines = line->text().split(u'\n');
    for (const QString &shown : lines)
        QVERIFY2(line->fontMetrics().horizontalAdvance(shown.trimmed()) <= line->width(),
                 qPrintable(shown));
    QVERIFY(line->height() >= line->fontMetrics().lineSpacing() * lines.size());
    QCOMPARE(line->geometry().topLeft(), QPoint(24, 136));
    QCOMPARE(line->width(), 182);
    QVERIFY(program.form2.rect().contains(line->geometry()));
    QCOMPARE(program.form2.width(), 214);
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name),
             field->toolTip());

    // As the number in the field changes, so does what it tells; the number in force stays.
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("4"));
    QVERIFY(field->toolTip().startsWith(QLatin1String("com4: ")));
    QCOMPARE(line->toolTip(), field->toolTip());
    QCOMPARE(QString(line->text()).remove(u'\n'), field->toolTip());
    // The window is as tall as the line now needs, no taller.
    QCOMPARE(program.form2.height(), std::max(160, line->geometry().bottom() + 1 + 8));
    QVERIFY(matches(status->toolTip()));
}

// What a number reaches is asked again where the user looks: the main window's tooltip when it
// shows, the setup window each time it shows; the setup window keeps the height its longest text
// needed while the arrows go to shorter ones.
void tst_PortReach::reachAskedWhenShown()
{
    QVERIFY(QDir(portsFolder()).removeRecursively());
    const QString gone = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-"
                                        "port0-of-a-name-long-enough-for-three-lines");
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), gone));
    PtyBoard four(QStringLiteral("com4"));
    QVERIFY(four.isValid());

    QTemporaryDir folder;
    Program program(folder.path());
    program.link.portNumber = 3;
    QVERIFY(activate(program.form1));
    QLabel *status = label(program.form1, "Label1");
    const QString goneReach = "com3: nothing answers (" + gone + " is not there)";
    QCOMPARE(status->toolTip(), goneReach);

    // The link now leads to the board: the tooltip tells so as it shows.
    PtyBoard::unlinkPort(QStringLiteral("com3"));
    PtyBoard three(QStringLiteral("com3"));
    QVERIFY(three.isValid());
    const QPoint inside = status->rect().center();
    QHelpEvent hover(QEvent::ToolTip, inside, status->mapToGlobal(inside));
    QApplication::sendEvent(status, &hover);
    QCOMPARE(status->toolTip(), "com3: " + three.devicePath());
    QTRY_COMPARE(QToolTip::text(), "com3: " + three.devicePath());
    QToolTip::hideText();

    // The setup window finds the same.
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    TSpinEdit *field = spin(program.form2, "SpinEdit1");
    QLabel *line = label(program.form2, "Label3");
    QCOMPARE(field->toolTip(), "com3: " + three.devicePath());
    QCOMPARE(line->text(), field->toolTip());
    const int shortHeight = program.form2.height();

    // Back to the long text, and on to a short one: the window and the line stay as tall as the
    // long text needed, the line shows the short one.
    PtyBoard::unlinkPort(QStringLiteral("com3"));
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), gone));
    program.form2.hide();
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    QTRY_COMPARE(field->toolTip(), goneReach);
    QVERIFY(line->text().count(u'\n') >= 2);
    const int tallHeight = program.form2.height();
    QVERIFY(tallHeight > shortHeight);
    const int lineHeight = line->height();
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    QCOMPARE(line->text(), "com4: " + four.devicePath());
    QCOMPARE(program.form2.height(), tallHeight);
    QCOMPARE(line->height(), lineHeight);
    QTest::mouseClick(field->downButton(), Qt::LeftButton);
    QCOMPARE(QString(line->text()).remove(u'\n'), goneReach);
    QCOMPARE(program.form2.height(), tallHeight);
    QVERIFY(program.form2.rect().contains(line->geometry()));
}

// A board unplugged or plugged in while the setup window was hidden is told at its next showing,
// though the link in the ports folder stayed as it was.
void tst_PortReach::deviceChangedWhileHidden()
{
    QVERIFY(QDir(portsFolder()).removeRecursively());
    QTemporaryDir place;
    QVERIFY(place.isValid());
    // Stands in for the stable name of an adapter, /dev/serial/by-id/….
    const QString stable = place.filePath(QStringLiteral("usb-A"));
    std::optional<PtyBoard> board(std::in_place, QStringLiteral("com19"));
    QVERIFY(board->isValid());
    QVERIFY(QFile::link(board->devicePath(), stable));
    QVERIFY(PtyBoard::linkPort(QStringLiteral("com3"), stable));

    QTemporaryDir folder;
    Program program(folder.path());
    program.link.portNumber = 3;
    QVERIFY(activate(program.form1));
    TSpinEdit *field = spin(program.form2, "SpinEdit1");
    QLabel *line = label(program.form2, "Label3");
    const auto shownAtNextShowing = [&](const QString &reach) {
        program.form2.hide();
        program.setup();
        // The line is filled once the window is up.
        return QTest::qWaitForWindowActive(&program.form2) &&
               QTest::qWaitFor([&] { return field->toolTip() == reach; }) &&
               QString(line->text()).remove(u'\n') == reach &&
               QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name) == reach;
    };
    QVERIFY(shownAtNextShowing("com3: " + board->devicePath()));
    // Unplugged, the adapter takes its stable name with it. The terminal's own name cannot tell
    // it: a test running beside this one may be given the same one a moment later.
    board.reset();
    QVERIFY(QFile::remove(stable));
    QVERIFY2(shownAtNextShowing("com3: nothing answers (" + stable + " is not there)"),
             qPrintable(field->toolTip()));
    board.emplace(QStringLiteral("com19"));
    QVERIFY(board->isValid());
    QVERIFY(QFile::link(board->devicePath(), stable));
    QVERIFY2(shownAtNextShowing("com3: " + board->devicePath()), qPrintable(field->toolTip()));
}

QTEST_MAIN(tst_PortReach)
#include "tst_portreach.moc"
