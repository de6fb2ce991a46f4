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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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

QTEST_MAIN(tst_PortReach)
#include "tst_portreach.moc"
