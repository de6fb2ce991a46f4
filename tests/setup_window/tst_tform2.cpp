/*
 * Drives the setup window with simulated keys and clicks, then checks what it shows, what reaches
 * the LinkSettings it was built on, and what tarvsetup.txt in its folder holds. The tests build a
 * TForm2 alone, or a Program when the main window has to take part. The fields are filled from
 * LinkSettings on activation, not on construction, so a test activates the window before it types
 * or steps. Only "KABUL" (Button1) carries the fields back into LinkSettings and the file; "RED"
 * (Button2) and closing leave both as they were. The private home set up in initTestCase is shared
 * by all the tests.
 */
#include "activewindow.h"
#include "beepcounter.h"
#include "linksettings.h"
#include "portnaming.h"
#include "programwindows.h"
#include "reportcapture.h"
#include "testfiles.h"
#include "tform2.h"
#include "tspinedit.h"
#include "tspineditaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

// Found by QCOMPARE beside LinkSettings, in the global namespace.
static bool operator==(const LinkSettings &a, const LinkSettings &b)
{
    // Both numbers have to match, so a test cannot pass with the right port and a wrong delay.
    return a.portNumber == b.portNumber && a.delay == b.delay;
}

// QCOMPARE calls this to print the two sides of a failed comparison and frees the result with
// delete[]. Hence the copy by qstrdup: a pointer into the temporary QByteArray would dangle. {3,
// 9} prints as "3 and 9".
static char *toString(const LinkSettings &settings)
{
    return qstrdup(QByteArray::number(settings.portNumber) + " and " +
                   QByteArray::number(settings.delay));
}

namespace
{

// A bare file name: each test joins it to the folder its window was given, so that no check
// depends on the current directory.
const QString settingsName = QStringLiteral("tarvsetup.txt");

// Gives null unless a child has both this type and this object name. The callers use the result
// unchecked, so a widget renamed in the form has to be renamed here too.
TSpinEdit *spin(QWidget &form, const char *name)
{
    return form.findChild<TSpinEdit *>(QLatin1String(name));
}

QPushButton *button(QWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

QLabel *label(QWidget &form, const char *name)
{
    return form.findChild<QLabel *>(QLatin1String(name));
}

// Replaces a field's text as the user does: a click into it, Ctrl+A, then the keys ("\b" is
// Backspace).
void retype(TSpinEdit *field, const QString &keys)
{
    // The click moves the focus and may drop a selection, so Ctrl+A comes after it. With
    // everything selected, the first key replaces the old text: "7" over "3" gives "7". Without
    // the selection, the port field, limited to one typed character, would have no room for the
    // key.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, keys);
}

} // namespace

// Qt Test runs the slots in the order they are declared, after initTestCase. A slot ending in
// _data supplies rows for its namesake, which then runs once for each row with new windows and
// folders.
class tst_TForm2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout();
    void spokenNames();
    void yellowWithNavyLabelsInDarkTheme();
    void focusOrder();
    void enterAndEscape_data();
    void enterAndEscape();
    void acceptAndCancelFromFile();
    void accept_data();
    void accept();
    void arrowsReachTwoDigitPorts();
    void refilledOnActivation_data();
    void refilledOnActivation();
    void titleBarCloseHides();
    void tallerWindowStaysTaller();
    void focusShownWhenShownAgain_data();
    void focusShownWhenShownAgain();
    void mainWindowActiveAfterHiding_data();
    void mainWindowActiveAfterHiding();
    void writesIntoWorkFolder();
    void fileMayNotBeWritten_data();
    void fileMayNotBeWritten();
    void diskFullKeepsOldFile();

private:
    // A member, so that the folder lasts as long as the test object. QTemporaryDir removes its
    // folder when destroyed; a local in initTestCase would be gone before the first test.
    QTemporaryDir m_home;
};

void tst_TForm2::initTestCase()
{
    // The ports folder of a private home, never the user's own nor another run's.
    QVERIFY(m_home.isValid());
    // Has to come before the first window is built and before portsFolder() is asked below, which
    // must answer with a path inside this home.
    TestFiles::usePrivateHome(m_home.path());
    // As the program's start-up does.
    QAccessible::installFactory(TSpinEditAccessible::create);
    // Windows names its ports itself and has no ports folder.
    if (!portsFolder().isEmpty())
        QVERIFY(portsFolder().startsWith(m_home.path()));
}

void tst_TForm2::layout()
{
    QTemporaryDir folder;
    // "KABUL" writes through the form into this object, so it is declared before the form and
    // outlives it. The window is neither shown nor activated in this test: the checks below
    // describe its state straight after construction.
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("setup"));
    QCOMPARE(form.pos(), QPoint(344, 146));
    // One line taller than the window's frame alone gives, for the line below the buttons.
    QCOMPARE(form.size(), QSize(214, 160));
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::yellow));
    QCOMPARE(form.font().pixelSize(), 11);

    QCOMPARE(label(form, "Label1")->text(), QStringLiteral("COM NO"));
    QCOMPARE(label(form, "Label2")->text(), QStringLiteral("GEC\u0130KME"));
    for (const char *name : {"Label1", "Label2"}) {
        QLabel *caption = label(form, name);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        QCOMPARE(caption->font().pixelSize(), 19);
        QVERIFY(caption->font().bold());
    }
    QCOMPARE(label(form, "Label1")->pos(), QPoint(24, 24));
    QCOMPARE(label(form, "Label2")->pos(), QPoint(24, 64));

    QCOMPARE(spin(form, "SpinEdit1")->geometry(), QRect(128, 16, 65, 30));
    QCOMPARE(spin(form, "SpinEdit2")->geometry(), QRect(128, 64, 65, 30));
    QCOMPARE(spin(form, "SpinEdit1")->font().pixelSize(), 16);
    // The limit concerns entry by the user: one character for the port, none for the delay. Ports
    // 10 to 20 are therefore reached by the arrows or by assignment, not by typing.
    QCOMPARE(spin(form, "SpinEdit1")->entryLimit(), 1);
    QCOMPARE(spin(form, "SpinEdit2")->entryLimit(), TSpinEdit::noEntryLimit);
    // Filled only when the window becomes active.
    QCOMPARE(spin(form, "SpinEdit1")->text(), QStringLiteral("1"));
    // The link holds 3 and 4 here, so "1" in both fields proves that the constructor has taken
    // over neither.
    QCOMPARE(spin(form, "SpinEdit2")->text(), QStringLiteral("1"));

    QCOMPARE(button(form, "Button1")->geometry(), QRect(128, 104, 67, 25));
    QCOMPARE(button(form, "Button2")->geometry(), QRect(24, 104, 75, 25));
    // Leaves 8 pixels free on two sides: 24 + 182 = 206 of the width of 214, and 136 + 16 = 152 of
    // the height of 160.
    QCOMPARE(label(form, "Label3")->geometry(), QRect(24, 136, 182, 16));
    QCOMPARE(button(form, "Button1")->text(), QStringLiteral("KABUL"));
    QCOMPARE(button(form, "Button2")->text(), QStringLiteral("RED"));
    for (const char *name : {"Button1", "Button2"}) {
        // A default or auto-default button would be pressed by Enter typed elsewhere in the
        // window. Enter in a field has to reach the field, which refuses it with a beep;
        // enterAndEscape() relies on that.
        QVERIFY(!button(form, name)->isDefault());
        QVERIFY(!button(form, name)->autoDefault());
    }
}

void tst_TForm2::spokenNames()
{
    QTemporaryDir folder;
    LinkSettings link{3, 12};
    TForm2 form(link, folder.path());
    // Without activation both fields would still show "1", and the values 3 and 12 expected below
    // would not be there.
    QVERIFY(activate(form));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("setup"));
    const QStringList names{"COM NO", "GECİKME"};
    for (int n = 1; n <= 2; ++n) {
        TSpinEdit *field = spin(form, n == 1 ? "SpinEdit1" : "SpinEdit2");
        QLabel *caption = label(form, n == 1 ? "Label1" : "Label2");
        const QString name = names.at(n - 1);
        // The buddy ties the caption to its field; the Label relation read further down has to
        // lead back to this same caption.
        QCOMPARE(caption->buddy(), field);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(spoken->text(QAccessible::Name), name);
        QCOMPARE(spoken->text(QAccessible::Description),
                 QStringLiteral("1 ile 20 arası; Yukarı ve Aşağı okları değiştirir"));
        // A spin box with its range and value, read as its text.
        QCOMPARE(spoken->role(), QAccessible::SpinBox);
        QVERIFY(spoken->state().editable);
        QAccessibleValueInterface *value = spoken->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 20);
        QCOMPARE(value->currentValue().toInt(), n == 1 ? 3 : 12);
        QAccessibleTextInterface *text = spoken->textInterface();
        QVERIFY(text);
        // Reads from position 0 to the character count, so the whole text has to come back: "3"
        // for the port, both digits of "12" for the delay.
        QCOMPARE(text->text(0, text->characterCount()), field->text());
        QCOMPARE(spoken->text(QAccessible::Value), field->text());
        const auto labels = spoken->relations(QAccessible::Label);
        // A failed QCOMPARE leaves the function, so first() on the next line is not reached with
        // an empty list.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), caption);
        QCOMPARE(QAccessible::queryAccessibleInterface(field->upButton())->text(QAccessible::Name),
                 name + " artır");
        QCOMPARE(
            QAccessible::queryAccessibleInterface(field->downButton())->text(QAccessible::Name),
            name + " azalt");
    }
}

void tst_TForm2::yellowWithNavyLabelsInDarkTheme()
{
    // The application's palette is shared by all windows, so it has to be put back even when a
    // check fails and returns early. The guard does that. Being declared before the form, it runs
    // after the form is destroyed.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, Qt::white);
    // Set before the form is built, so that the form starts out with the dark colours and has to
    // set its own yellow and navy against them.
    QApplication::setPalette(dark);
    QTemporaryDir folder;
    LinkSettings link;
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    const QImage image = form.grab().toImage();
    // This corner lies clear of the child widgets, the topmost of which starts at y = 16, so the
    // pixel shows the window's own background.
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::yellow));
    for (const char *name : {"Label1", "Label2"}) {
        const QRect caption = label(form, name)->geometry();
        // Counts the pixels of exactly this navy. Smoothed edges of the letters blend with the
        // yellow and do not count, so the check asks for a modest number of pure pixels instead of
        // comparing pictures, which would depend on the font.
        int navy = 0;
        for (int x = caption.left(); x <= caption.right(); ++x)
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                navy += image.pixelColor(x, y) == QColor(0x00, 0x00, 0x80);
        QVERIFY2(navy > 20, name);
    }
}

void tst_TForm2::focusOrder()
{
    QTemporaryDir folder;
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    QCOMPARE(QApplication::focusWidget(), spin(form, "SpinEdit1"));
    // Filled, and selected so that a typed digit replaces the port number.
    QCOMPARE(spin(form, "SpinEdit1")->selectedText(), QStringLiteral("3"));
    QCOMPARE(spin(form, "SpinEdit2")->text(), QStringLiteral("4"));
    // Starts with the widget after the first field and ends at that field again, so four Tabs have
    // to close the circle. The arrow buttons are thereby shown to take no Tab stop, and "KABUL"
    // comes before "RED" although it stands to its right.
    const QList<QWidget *> order{spin(form, "SpinEdit2"), button(form, "Button1"),
                                 button(form, "Button2"), spin(form, "SpinEdit1")};
    for (QWidget *next : order) {
        // The key goes to whatever has the focus at that moment, so each step starts from where
        // the one before it really ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_TForm2::enterAndEscape_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Hiding and accepting are separate columns because "RED" hides the window without accepting.
    // Enter in a field does neither and beeps once; Esc does neither and stays silent, in a field
    // as well as on a button.
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("beeps");
    QTest::newRow("Enter in port field")
        << "SpinEdit1" << int(Qt::Key_Return) << false << false << 1;
    QTest::newRow("keypad Enter in delay field")
        << "SpinEdit2" << int(Qt::Key_Enter) << false << false << 1;
    QTest::newRow("Esc in delay field")
        << "SpinEdit2" << int(Qt::Key_Escape) << false << false << 0;
    QTest::newRow("Enter on KABUL") << "Button1" << int(Qt::Key_Return) << true << true << 0;
    QTest::newRow("space on KABUL") << "Button1" << int(Qt::Key_Space) << true << true << 0;
    QTest::newRow("Enter on RED") << "Button2" << int(Qt::Key_Return) << true << false << 0;
    QTest::newRow("Esc on RED") << "Button2" << int(Qt::Key_Escape) << false << false << 0;
}

void tst_TForm2::enterAndEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, hidden);
    QFETCH(bool, accepted);
    QFETCH(int, beeps);
    QTemporaryDir folder;
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    // Changes the delay from 4 to 9, so that an accepted row ({3, 9}) can be told from one that is
    // not accepted ({3, 4}).
    retype(spin(form, "SpinEdit2"), QStringLiteral("9"));

    auto *target = form.findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    // Created after the retyping, so that it counts only beeps caused by the key under test.
    BeepCounter beeper;
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(form.isVisible(), !hidden);
    // The outer parentheses are needed: the preprocessor does not see braces as grouping and would
    // split the macro's arguments at the commas inside them.
    QCOMPARE(link, (accepted ? LinkSettings{3, 9} : LinkSettings{3, 4}));
    // The folder starts without a settings file, so the rows that do not accept expect an empty
    // result here.
    QCOMPARE(TestFiles::read(folder.filePath(settingsName)),
             accepted ? QByteArray("3\r\n9\r\n") : QByteArray());
    QCOMPARE(beeper.count, beeps);
}

void tst_TForm2::acceptAndCancelFromFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(settingsName);
    // The port stands on the first line and the delay on the second. Both lie outside 1 to 20,
    // which tells clamping in the fields apart from clamping in the settings.
    TestFiles::write(path, "25\r\n0\r\n");
    Program program(folder.path());
    QVERIFY(activate(program.form1));

    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    QCOMPARE(spin(program.form2, "SpinEdit1")->text(), QStringLiteral("20"));
    QCOMPARE(spin(program.form2, "SpinEdit2")->text(), QStringLiteral("1"));
    QTest::mouseClick(button(program.form2, "Button2"), Qt::LeftButton);
    QVERIFY(!program.form2.isVisible());
    // The fields showed 20 and 1, yet the settings and the file keep 25 and 0: filling the fields
    // clamps only what is shown. Accepting, further down, is what stores the clamped pair {20, 1}.
    QCOMPARE(program.link, (LinkSettings{25, 0}));
    QCOMPARE(TestFiles::read(path), QByteArray("25\r\n0\r\n"));

    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    QTest::mouseClick(button(program.form2, "Button1"), Qt::LeftButton);
    QVERIFY(!program.form2.isVisible());
    QCOMPARE(program.link, (LinkSettings{20, 1}));
    QCOMPARE(TestFiles::read(path), QByteArray("20\r\n1\r\n"));
    // isimler.txt comes with Program; the setup window on its own leaves no such file. The exact
    // list also shows that saving leaves no extra file behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             (QStringList{"isimler.txt", "tarvsetup.txt"}));

    // The main window is made active again once the setup window hides.
    QVERIFY(activate(program.form1));
    QCOMPARE(label(program.form1, "Label1")->text(), QStringLiteral("COM NO :com20"));
    QCOMPARE(label(program.form1, "Label2")->text(), QStringLiteral("com gec: 1"));
}

void tst_TForm2::accept_data()
{
    QTest::addColumn<QString>("portKeys");
    QTest::addColumn<QString>("delayKeys");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("portShown");
    QTest::addColumn<QString>("delayShown");
    // A null string, which accept() tells from an empty one by isNull(): a null entry leaves the
    // field alone.
    const QString untouched;
    QTest::newRow("port 0 gives 1") << "0" << untouched << QByteArray("1\r\n6\r\n") << "1"
                                    << "6";
    QTest::newRow("delay 35 gives 20") << untouched << "35" << QByteArray("5\r\n20\r\n") << "5"
                                       << "20";
    // Empty text reads as 1, so 1 is stored, but it is not a number to clamp, so the field is not
    // rewritten. The row with "1.5" below works the same way. "+08" reads as 8, lies in range and
    // is kept as typed.
    QTest::newRow("emptied port gives 1, field stays empty")
        << "\b" << untouched << QByteArray("1\r\n6\r\n") << ""
        << "6";
    QTest::newRow("both changed") << "7"
                                  << "15" << QByteArray("7\r\n15\r\n") << "7"
                                  << "15";
    QTest::newRow("decimal delay reads as 1")
        << untouched << "1.5" << QByteArray("5\r\n1\r\n") << "5"
        << "1.5";
    QTest::newRow("signed delay") << untouched << "+08" << QByteArray("5\r\n8\r\n") << "5"
                                  << "+08";
}

void tst_TForm2::accept()
{
    QFETCH(QString, portKeys);
    QFETCH(QString, delayKeys);
    QFETCH(QByteArray, written);
    QFETCH(QString, portShown);
    QFETCH(QString, delayShown);
    QTemporaryDir folder;
    const QString path = folder.filePath(settingsName);
    TestFiles::write(path, "5\r\n6\r\n");
    LinkSettings link{5, 6};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    if (!portKeys.isNull())
        retype(spin(form, "SpinEdit1"), portKeys);
    if (!delayKeys.isNull())
        retype(spin(form, "SpinEdit2"), delayKeys);

    // The click takes the focus from the field first, which clamps it.
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(TestFiles::read(path), written);
    LinkSettings stored;
    // Takes the expected settings from the expected file, so one column covers both: "1\r\n6\r\n"
    // gives 1 and 6, as the stream skips line ends before a number.
    QTextStream(&written) >> stored.portNumber >> stored.delay;
    QCOMPARE(link, stored);
    QCOMPARE(spin(form, "SpinEdit1")->text(), portShown);
    QCOMPARE(spin(form, "SpinEdit2")->text(), delayShown);
}

void tst_TForm2::arrowsReachTwoDigitPorts()
{
    QTemporaryDir folder;
    Program program(folder.path());
    // From 9 the next step up needs a second digit, which the entry limit would refuse from the
    // keyboard.
    program.link = {9, 2};
    QVERIFY(activate(program.form1));
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    TSpinEdit *port = spin(program.form2, "SpinEdit1");
    QStringList shown;
    // Eleven clicks lead from 9 to 20; the twelfth checks that the value stops at 20 and does not
    // wrap round.
    for (int i = 0; i < 12; ++i) {
        QTest::mouseClick(port->upButton(), Qt::LeftButton);
        shown.append(port->text());
    }
    QCOMPARE(shown,
             (QStringList{"10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "20"}));
    QTest::mouseClick(button(program.form2, "Button1"), Qt::LeftButton);
    QCOMPARE(program.link, (LinkSettings{20, 2}));
    QVERIFY(activate(program.form1));
    QCOMPARE(label(program.form1, "Label1")->text(), QStringLiteral("COM NO :com20"));
}

void tst_TForm2::refilledOnActivation_data()
{
    QTest::addColumn<bool>("bySetup");
    QTest::newRow("user returns to the window") << false;
    QTest::newRow("SETUP while it is open") << true;
}

void tst_TForm2::refilledOnActivation()
{
    QFETCH(bool, bySetup);
    QTemporaryDir folder;
    Program program(folder.path());
    program.link = {3, 4};
    QVERIFY(activate(program.form1));
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    retype(spin(program.form2, "SpinEdit1"), QStringLiteral("7"));
    retype(spin(program.form2, "SpinEdit2"), QStringLiteral("15"));

    // The setup window loses the activation but stays open with the unaccepted 7 and 15. Coming
    // back by either route fills the fields from the settings again, so the typed values are lost
    // and {3, 4} remains in force.
    QVERIFY(activate(program.form1));
    QVERIFY(program.form2.isVisible());
    if (bySetup)
        program.setup();
    else
        program.form2.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    QCOMPARE(spin(program.form2, "SpinEdit1")->text(), QStringLiteral("3"));
    QCOMPARE(spin(program.form2, "SpinEdit2")->text(), QStringLiteral("4"));
    QCOMPARE(program.link, (LinkSettings{3, 4}));
}

void tst_TForm2::titleBarCloseHides()
{
    QTemporaryDir folder;
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    retype(spin(form, "SpinEdit2"), QStringLiteral("15"));
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(link, (LinkSettings{3, 4}));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    // Hiding leaves the typed text in the field. It is the activation on the next line that
    // replaces it by the 4 still in force.
    QCOMPARE(spin(form, "SpinEdit2")->text(), QStringLiteral("15"));
    QVERIFY(activate(form));
    QCOMPARE(spin(form, "SpinEdit2")->text(), QStringLiteral("4"));
}

void tst_TForm2::tallerWindowStaysTaller()
{
    QTemporaryDir folder;
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    // Measured after activation, because filling the fields also sets the text of Label3, and the
    // window's height follows that text.
    const int fitting = form.height();
    form.resize(form.width(), fitting + 100);
    TSpinEdit *field = spin(form, "SpinEdit1");
    // The step from 3 to 4 changes the text of Label3 and makes the window fit itself again. That
    // must not take back the 100 pixels added by hand.
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("4"));
    QCOMPARE(form.height(), fitting + 100);
    QVERIFY(form.rect().contains(label(form, "Label3")->geometry()));
}

void tst_TForm2::focusShownWhenShownAgain_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("KABUL by Tab and space, SETUP by Alt") << true;
    QTest::newRow("KABUL clicked, SETUP clicked") << false;
}

void tst_TForm2::focusShownWhenShownAgain()
{
    QFETCH(bool, keyboard);
    QTemporaryDir folder;
    Program program(folder.path());
    QVERIFY(activate(program.form1));
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    QPushButton *accept = button(program.form2, "Button1");
    if (keyboard) {
        // Two Tabs lead from the port field, focused on activation, over the delay field to
        // "KABUL".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), accept);
        QTest::keyClick(accept, Qt::Key_Space);
    } else {
        QTest::mouseClick(accept, Qt::LeftButton);
    }
    QVERIFY(!program.form2.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&program.form1));
    if (keyboard) {
        // Walks the main window's menu by keyboard: Alt enters it, Right twice moves along it, and
        // Return chooses SETUP. The focus may move between keys, so each goes to the widget that
        // has it by then.
        for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
    } else {
        program.setup();
    }
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    // The focus is where it was left, and the button is drawn as having it.
    QCOMPARE(QApplication::focusWidget(), accept);
    // Draws the button with the focus and again without it. Any difference will do, so the check
    // does not depend on how the style marks the focus.
    const QImage focused = accept->grab().toImage();
    spin(program.form2, "SpinEdit2")->setFocus(Qt::OtherFocusReason);
    QVERIFY(accept->grab().toImage() != focused);
}

void tst_TForm2::mainWindowActiveAfterHiding_data()
{
    // The object name of the button to click; a null string stands for closing by the title bar.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("label1");
    QTest::newRow("KABUL") << "Button1"
                           << "COM NO :com4";
    QTest::newRow("RED") << "Button2"
                         << "COM NO :com3";
    QTest::newRow("title-bar close") << QString() << "COM NO :com3";
}

void tst_TForm2::mainWindowActiveAfterHiding()
{
    QFETCH(QString, how);
    QFETCH(QString, label1);
    // Offscreen there is no window manager to pass the activation on: the setup window does.
    QTemporaryDir folder;
    Program program(folder.path());
    program.link = {3, 4};
    QVERIFY(activate(program.form1));
    program.setup();
    QVERIFY(QTest::qWaitForWindowActive(&program.form2));
    // Steps the port to 4 without accepting it. The main window still has to show com3 now, and
    // shows com4 afterwards only in the row that clicks "KABUL".
    QTest::mouseClick(spin(program.form2, "SpinEdit1")->upButton(), Qt::LeftButton);
    QCOMPARE(label(program.form1, "Label1")->text(), QStringLiteral("COM NO :com3"));
    if (how.isEmpty())
        QVERIFY(program.form2.close());
    else
        QTest::mouseClick(button(program.form2, how.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(!program.form2.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&program.form1));
    QCOMPARE(label(program.form1, "Label1")->text(), label1);
    QCOMPARE(label(program.form1, "Label2")->text(), QStringLiteral("com gec: 4"));
}

void tst_TForm2::writesIntoWorkFolder()
{
    QTemporaryDir folder;
    // Made the current directory during the click, so that a file written under a bare name would
    // turn up here and be caught by the last check.
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    // The current directory belongs to the whole process, so it is set back before the
    // comparisons, which leave the function when they fail.
    QDir::setCurrent(previous);
    QCOMPARE(TestFiles::read(folder.filePath(settingsName)), QByteArray("3\r\n4\r\n"));
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}

void tst_TForm2::fileMayNotBeWritten_data()
{
    QTest::addColumn<bool>("folderLocked");
    QTest::addColumn<bool>("withFile");
    QTest::newRow("settings file") << false << true;
    QTest::newRow("its folder, no settings file yet") << true << false;
    // A file that may be written is rewritten in place.
    QTest::newRow("its folder, the settings file may be written") << true << true;
}

void tst_TForm2::fileMayNotBeWritten()
{
    QFETCH(bool, folderLocked);
    QFETCH(bool, withFile);
    QTemporaryDir folder;
    const QString path = folder.filePath(settingsName);
    if (withFile)
        TestFiles::write(path, "3\r\n4\r\n");
    // Locking the file forbids changing its content; locking the folder forbids creating a file in
    // it. The expected outcome depends on which of the two the save needs.
    const QString locked = folderLocked ? folder.path() : path;
    if (!TestFiles::makeUnwritable(locked))
        QSKIP("cannot make a file unwritable here");
    LinkSettings link{3, 4};
    TForm2 form(link, folder.path());
    QVERIFY(activate(form));
    // Raises the delay from 4 to 5, so that the old and the new content of the file differ.
    QTest::mouseClick(spin(form, "SpinEdit2")->upButton(), Qt::LeftButton);

    ReportCapture capture;
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    // Listed while the lock still holds, with hidden files included, so that a leftover temporary
    // file would show. The lock is then lifted before the first check: a failed check returns at
    // once, and QTemporaryDir has to be able to remove the folder.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    TestFiles::makeWritable(locked);
    // Holds in all three rows: the settings in memory take the new delay even when the file cannot
    // be written.
    QCOMPARE(link, (LinkSettings{3, 5}));
    QCOMPARE(left, withFile ? QStringList{settingsName} : QStringList());
    if (folderLocked && withFile) {
        QCOMPARE(capture.texts, QStringList());
        QVERIFY(!form.isVisible());
        QCOMPARE(TestFiles::read(path), QByteArray("3\r\n5\r\n"));
        return;
    }
    QCOMPARE(capture.texts, QStringList{"File access denied."});
    // After a failed save the window stays open, so the user can try again, and the old content of
    // the file is intact.
    QVERIFY(form.isVisible());
    QCOMPARE(TestFiles::read(path), withFile ? QByteArray("3\r\n4\r\n") : QByteArray());

    // Nothing is held open: once the file may be written, "KABUL" succeeds.
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    // Still the one report of the first click; the second attempt added none.
    QCOMPARE(capture.texts.size(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(TestFiles::read(path), QByteArray("3\r\n5\r\n"));
}

void tst_TForm2::diskFullKeepsOldFile()
{
    QTemporaryDir mountPoint;
    if (!TestFiles::mountSmallDisk(mountPoint.path(), 64))
        QSKIP("mounting a small file system needs root");
    const QString path = QDir(mountPoint.path()).filePath(settingsName);
    TestFiles::write(path, "3\r\n4\r\n");
    // Filled only after the old settings are written: they have to exist, and the new ones have to
    // find no room.
    TestFiles::fillDisk(mountPoint.path());
    LinkSettings link{3, 4};
    TForm2 form(link, mountPoint.path());
    QVERIFY(activate(form));
    QTest::mouseClick(spin(form, "SpinEdit1")->upButton(), Qt::LeftButton);

    ReportCapture capture;
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    // The outcome of both clicks is gathered in variables first and compared after the unmounting,
    // because a failed comparison returns at once and would leave the disk mounted.
    const QByteArray afterFailure = TestFiles::read(path);
    const QStringList left = QDir(mountPoint.path()).entryList(QDir::Files);
    // Frees the room that the second click needs to succeed.
    QFile::remove(QDir(mountPoint.path()).filePath(QStringLiteral("filler")));
    QTest::mouseClick(button(form, "Button1"), Qt::LeftButton);
    const QByteArray afterRetry = TestFiles::read(path);
    TestFiles::unmount(mountPoint.path());

    // One report for two clicks: the first failed and the retry was silent. The port in memory
    // went from 3 to 4 although the first save failed, while the file still held the old pair.
    QCOMPARE(capture.texts, QStringList{"I/O error 112."});
    QCOMPARE(link, (LinkSettings{4, 4}));
    QCOMPARE(afterFailure, QByteArray("3\r\n4\r\n"));
    QCOMPARE(left, (QStringList{"filler", settingsName}));
    QVERIFY(!form.isVisible());
    QCOMPARE(afterRetry, QByteArray("4\r\n4\r\n"));
}

QTEST_MAIN(tst_TForm2)
#include "tst_tform2.moc"
