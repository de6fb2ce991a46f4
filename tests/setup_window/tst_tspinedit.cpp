/*
 * Drives a TSpinEdit with key, mouse, clipboard and focus events and compares its text, value,
 * focus and beeps with tables of expected results. Qt Test runs a slot once for each row its _data
 * partner adds, so a new case is a new row. The tables together pin down one model: text is read
 * as a 32-bit number or else as 1, and the range 1 to 20 is applied when a value is assigned,
 * stepped to or left behind, not while it is read. Tests that need focus build a fresh Host and
 * show it before sending input; those of reading and assigning use a bare field. The last test
 * compares drawn pixels instead of text.
 */
#include "arrowbutton.h"
#include "beepcounter.h"
#include "tspinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace
{

// The field between two other fields, in a window that is shown and active.
struct Host {
    // Owns the three fields as their parent, so they need no delete. It must stay declared above
    // them, since their initializers take its address and members are built in order of
    // declaration.
    QWidget window;
    // The order in which the three are created is also their Tab order: Tab from here, or Backtab
    // from the last, lands in the middle one.
    QLineEdit *before = new QLineEdit(&window);
    TSpinEdit *spin = new TSpinEdit(&window);
    QLineEdit *after = new QLineEdit(&window);

    Host()
    {
        // Thirty pixels high with ten between them, at 0, 40 and 80: nothing overlaps, so a click
        // on a field's centre reaches that field.
        before->setGeometry(0, 0, 65, 30);
        spin->setGeometry(0, 40, 65, 30);
        after->setGeometry(0, 80, 65, 30);
    }
    // Tells whether the window became active before the wait ran out. Callers verify it, because
    // without an active window there is no focus widget and the focus checks would mean nothing.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// Enters the field as the user would: "tab" and "backtab" from its neighbours, "click" with the
// mouse, which leaves the caret after the text.
void enter(Host &host, const QString &how)
{
    // The key goes to the neighbour, not to the spin field, so that focus arrives by Tab. A line
    // edit selects its whole text then, which a plain setFocus() would not show.
    if (how == QLatin1String("tab")) {
        host.before->setFocus();
        QTest::keyClick(host.before, Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
        host.after->setFocus();
        QTest::keyClick(host.after, Qt::Key_Backtab);
    } else {
        // The click puts the caret wherever the centre falls in the text; End then moves it behind
        // the last character and leaves nothing selected.
        QTest::mouseClick(host.spin, Qt::LeftButton, {}, host.spin->rect().center());
        QTest::keyClick(host.spin, Qt::Key_End);
    }
}

// A failed QVERIFY in here returns from this helper only: the row is marked as failed, but the
// calling test goes on to its own comparison.
void pasteByContextMenu(TSpinEdit *spin)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, spin->rect().center(),
                            spin->mapToGlobal(spin->rect().center()));
    // Sent, not posted, so the menu is already open when the next line looks for the active popup.
    QApplication::sendEvent(spin, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // Compared by its beginning, as the action's text may carry the shortcut behind the name.
        if (action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    }
    QVERIFY(paste);
    // Triggering from code does not close the menu as a user's choice would; left open, the popup
    // would catch input meant for the field.
    paste->trigger();
    menu->close();
}

} // namespace

class tst_TSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every row, a failed one too, so the Turkish locale of typing() does
    // not reach the rows after it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void reading_data();
    void reading();
    void assigning_data();
    void assigning();
    void leaving_data();
    void leaving();
    void typing_data();
    void typing();
    void entryLimit_data();
    void entryLimit();
    void arrows_data();
    void arrows();
    void autoRepeat_data();
    void autoRepeat();
    void arrowsDrawAsToolButtons_data();
    void arrowsDrawAsToolButtons();
};

void tst_TSpinEdit::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");
    QTest::newRow("digit") << "7" << 7;
    QTest::newRow("blanks before") << "  12" << 12;
    QTest::newRow("plus") << "+3" << 3;
    QTest::newRow("minus") << "-5" << -5;
    // A dollar sign and 0x both mark hexadecimal: $A is 10, and 0x14 is 16 + 4 = 20.
    QTest::newRow("hexadecimal") << "$A" << 10;
    QTest::newRow("0x form") << "0x14" << 20;
    QTest::newRow("above the range, not clamped") << "25" << 25;
    // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
    // applied to a wider type.
    QTest::newRow("lowest 32-bit") << "-2147483648" << qint32(-2147483647 - 1);
    // From here on the text is no whole number of 32 bits, and each row reads as 1. Blanks are
    // taken before the digits but not after them.
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("blanks only") << "  " << 1;
    QTest::newRow("lone sign") << "-" << 1;
    QTest::newRow("decimal separator") << "1.5" << 1;
    QTest::newRow("text after digits") << "12abc" << 1;
    QTest::newRow("blank after digits") << "12 " << 1;
    QTest::newRow("beyond 32 bits") << "2147483648" << 1;
    // This is 16 to the power of 8, or 2 to the power of 32: a reader that kept only the low 32
    // bits would give 0 here instead of 1.
    QTest::newRow("hexadecimal beyond 32 bits") << "$100000000" << 1;
    // The full-width seven counts as a digit in Unicode, so this row fails if the reader accepts
    // more than ASCII digits.
    QTest::newRow("non-ASCII digit") << QStringLiteral("\uFF17") << 1;
}

void tst_TSpinEdit::reading()
{
    QFETCH(QString, text);
    QFETCH(qint32, value);
    TSpinEdit spin;
    // setText() puts in text that keys could not, such as letters. The second comparison shows
    // that reading the value does not rewrite what is displayed.
    spin.setText(text);
    QCOMPARE(spin.value(), value);
    QCOMPARE(spin.text(), text);
}

void tst_TSpinEdit::assigning_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "1";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("12") << 12 << "12";
    QTest::newRow("20") << 20 << "20";
    // One beyond the upper end, so with the rows for 0, 1 and 20 both edges of the clamping are
    // covered.
    QTest::newRow("21") << 21 << "20";
    QTest::newRow("negative") << -7 << "1";
    QTest::newRow("lowest") << qint32(-2147483647 - 1) << "1";
    QTest::newRow("highest") << 2147483647 << "20";
}

void tst_TSpinEdit::assigning()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);
    TSpinEdit spin;
    QCOMPARE(spin.text(), QStringLiteral("1"));
    // Replaces the initial "1", so that rows expecting "1" cannot pass merely because setValue()
    // left the text alone.
    spin.setText(QStringLiteral("junk"));
    spin.setValue(value);
    QCOMPARE(spin.text(), text);
}

void tst_TSpinEdit::leaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above by Tab") << "25"
                                  << "tab"
                                  << "20";
    QTest::newRow("above by click") << "25"
                                    << "click"
                                    << "20";
    QTest::newRow("zero") << "0"
                          << "tab"
                          << "1";
    QTest::newRow("negative") << "-3"
                              << "tab"
                              << "1";
    // $19 is 25, above the range, so the field shows 20, in decimal and not as $14.
    QTest::newRow("hexadecimal above") << "$19"
                                       << "tab"
                                       << "20";
    // A number within the range is not rewritten in its plain form: the plus sign stays.
    QTest::newRow("in range kept as typed") << "+7"
                                            << "tab"
                                            << "+7";
    // Text that reads as no number is left alone on leaving, though value() would give 1 for it.
    // The rows down to the one beyond 32 bits all rest on this.
    QTest::newRow("empty stays") << ""
                                 << "tab"
                                 << "";
    QTest::newRow("lone sign stays") << "-"
                                     << "tab"
                                     << "-";
    QTest::newRow("decimal stays") << "1.5"
                                   << "tab"
                                   << "1.5";
    QTest::newRow("beyond 32 bits stays") << "99999999999"
                                          << "tab"
                                          << "99999999999";
    QTest::newRow("another window is no leaving") << "25"
                                                  << "window"
                                                  << "25";
}

void tst_TSpinEdit::leaving()
{
    QFETCH(QString, text);
    QFETCH(QString, leaveBy);
    QFETCH(QString, shown);
    Host host;
    QVERIFY(host.show());
    // Focus comes first, so that the text is in place when the field loses it and the leaving
    // itself is what gets tested.
    host.spin->setFocus();
    host.spin->setText(text);

    // Declared outside the branch so that the second window is still open and active when the text
    // is compared at the end.
    QWidget other;
    if (leaveBy == QLatin1String("tab")) {
        QTest::keyClick(host.spin, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), host.after);
    } else if (leaveBy == QLatin1String("click")) {
        QTest::mouseClick(host.after, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), host.after);
    } else {
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QCOMPARE(host.spin->text(), shown);
}

void tst_TSpinEdit::typing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    // Keys without a printable character, pressed after the typed text.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    const QLocale c = QLocale::c();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QTest::newRow("digits") << c << ""
                            << "12" << QList<int>() << "12" << 0;
    QTest::newRow("signs") << c << ""
                           << "+-" << QList<int>() << "+-" << 0;
    QTest::newRow("decimal point") << c << ""
                                   << "." << QList<int>() << "." << 0;
    QTest::newRow("comma refused") << c << ""
                                   << "," << QList<int>() << "" << 1;
    QTest::newRow("Turkish decimal comma") << turkish << ""
                                           << "," << QList<int>() << "," << 0;
    QTest::newRow("point refused in Turkish") << turkish << ""
                                              << "." << QList<int>() << "" << 1;
    // The letter, the blank and the dollar sign are each refused with a beep, which makes 3, while
    // 1 and 2 get in. So hexadecimal text can be read but not typed.
    QTest::newRow("letters and blank refused") << c << ""
                                               << "1a 2$" << QList<int>() << "12" << 3;
    QTest::newRow("Enter refused") << c << "5"
                                   << "" << QList<int>{Qt::Key_Return} << "5" << 1;
    QTest::newRow("keypad Enter refused") << c << "5"
                                          << "" << QList<int>{Qt::Key_Enter} << "5" << 1;
    QTest::newRow("Backspace") << c << "12"
                               << "" << QList<int>{Qt::Key_Backspace} << "1" << 0;
    // Home comes first because the caret stands behind the text, where Delete would have nothing
    // to remove.
    QTest::newRow("Delete") << c << "12"
                            << "" << QList<int>{Qt::Key_Home, Qt::Key_Delete} << "2" << 0;
    QTest::newRow("Escape") << c << "12"
                            << "" << QList<int>{Qt::Key_Escape} << "12" << 0;
}

void tst_TSpinEdit::typing()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    // Set before the field is built, so the row holds whether the locale is looked up at
    // construction or at each key.
    QLocale::setDefault(locale);
    Host host;
    QVERIFY(host.show());
    host.spin->setText(start);
    enter(host, QStringLiteral("click"));
    // Created after the field was entered, so only the beeps of the keys under test are counted.
    BeepCounter beeper;
    QTest::keyClicks(host.spin, typed);
    for (const int key : keys)
        QTest::keyClick(host.spin, Qt::Key(key));
    QCOMPARE(host.spin->text(), result);
    QCOMPARE(beeper.count, beeps);
}

void tst_TSpinEdit::entryLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint32>("assigned");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    const int none = TSpinEdit::noEntryLimit;
    QTest::newRow("digit after digit") << 1 << 1 << "click"
                                       << "type"
                                       << "2"
                                       << "1";
    // The assigned 12 is already longer than the limit of 1; it is kept whole, but nothing can be
    // added to it.
    QTest::newRow("digit after assigned 12") << 1 << 12 << "click"
                                             << "type"
                                             << "3"
                                             << "12";
    // Selected text does not count against the limit, as the new digit replaces it: 12 goes, and 5
    // fills the single place.
    QTest::newRow("Tab selects, digit replaces") << 1 << 12 << "tab"
                                                 << "type"
                                                 << "5"
                                                 << "5";
    QTest::newRow("Backtab selects") << 1 << 12 << "backtab"
                                     << "type"
                                     << "5"
                                     << "5";
    QTest::newRow("unlimited appends") << none << 12 << "click"
                                       << "type"
                                       << "34"
                                       << "1234";
    // Pasted text is cut to the room left rather than refused: with 12 selected and a limit of 1,
    // "34" gives "3". The other two ways of pasting must agree.
    QTest::newRow("Ctrl+V into selection") << 1 << 12 << "tab"
                                           << "Ctrl+V"
                                           << "34"
                                           << "3";
    QTest::newRow("Shift+Insert into selection") << 1 << 12 << "tab"
                                                 << "Shift+Insert"
                                                 << "34"
                                                 << "3";
    QTest::newRow("menu paste into selection") << 1 << 12 << "tab"
                                               << "menu"
                                               << "34"
                                               << "3";
    QTest::newRow("paste into full field") << 1 << 7 << "click"
                                           << "Ctrl+V"
                                           << "34"
                                           << "7";
    // A paste skips the check on single characters that typed keys go through, so letters and
    // blanks arrive when no limit cuts them.
    QTest::newRow("paste unfiltered") << none << 12 << "tab"
                                      << "Ctrl+V"
                                      << "a b"
                                      << "a b";
}

void tst_TSpinEdit::entryLimit()
{
    QFETCH(int, limit);
    QFETCH(qint32, assigned);
    QFETCH(QString, entry);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, result);
    Host host;
    // The limit is set before the value, so the comparison below shows that it does not shorten an
    // assigned number.
    host.spin->setEntryLimit(limit);
    QVERIFY(host.show());
    host.spin->setValue(assigned);
    // An assigned value keeps all its digits.
    QCOMPARE(host.spin->text(), QString::number(assigned));
    enter(host, entry);
    QCOMPARE(QApplication::focusWidget(), host.spin);

    if (action == QLatin1String("type")) {
        QTest::keyClicks(host.spin, input);
    } else {
        QGuiApplication::clipboard()->setText(input);
        if (action == QLatin1String("Ctrl+V"))
            QTest::keyClick(host.spin, Qt::Key_V, Qt::ControlModifier);
        else if (action == QLatin1String("Shift+Insert"))
            QTest::keyClick(host.spin, Qt::Key_Insert, Qt::ShiftModifier);
        else
            pasteByContextMenu(host.spin);
    }
    QCOMPARE(host.spin->text(), result);
}

void tst_TSpinEdit::arrows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("result");
    QTest::newRow("9 up") << "9" << 1 << "10";
    QTest::newRow("19 up") << "19" << 1 << "20";
    QTest::newRow("20 up stays") << "20" << 1 << "20";
    QTest::newRow("2 down") << "2" << -1 << "1";
    QTest::newRow("1 down stays") << "1" << -1 << "1";
    // A step starts from the value as read and the result is then clamped: empty reads as 1, so up
    // gives 2, while down gives 0 and thus 1.
    QTest::newRow("empty up") << "" << 1 << "2";
    QTest::newRow("empty down") << "" << -1 << "1";
    QTest::newRow("decimal up") << "1.5" << 1 << "2";
    // The step is taken before the clamping: 25 - 1 = 24, shown as 20. Clamping first would give
    // 19.
    QTest::newRow("above range down") << "25" << -1 << "20";
    QTest::newRow("negative up") << "-5" << 1 << "1";
    // Adding 1 to this value overflows 32 bits. The result must still be the upper end, and in the
    // row below the lower one.
    QTest::newRow("highest up") << "2147483647" << 1 << "20";
    QTest::newRow("lowest down") << "-2147483648" << -1 << "1";
}

void tst_TSpinEdit::arrows()
{
    QFETCH(QString, start);
    QFETCH(int, step);
    QFETCH(QString, result);
    Host host;
    QVERIFY(host.show());

    host.spin->setFocus();
    host.spin->setText(start);
    QTest::keyClick(host.spin, step > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(host.spin->text(), result);

    // Pressing an arrow button takes the focus into the field.
    host.after->setFocus();
    // Set after the focus has moved away. Were it set before, leaving would already turn 25 into
    // 20, and the down arrow would then give 19.
    host.spin->setText(start);
    QTest::mouseClick(step > 0 ? host.spin->upButton() : host.spin->downButton(), Qt::LeftButton);
    QCOMPARE(host.spin->text(), result);
    QCOMPARE(QApplication::focusWidget(), host.spin);
}

void tst_TSpinEdit::autoRepeat_data()
{
    QTest::addColumn<bool>("stayOver");
    QTest::newRow("held over the button") << true;
    QTest::newRow("moved off while held") << false;
}

void tst_TSpinEdit::autoRepeat()
{
    QFETCH(bool, stayOver);
    Host host;
    QVERIFY(host.show());
    QToolButton *up = host.spin->upButton();
    // Relative to the button's own top left corner, hence above and to the left of it.
    const QPoint outside(-20, -20);

    // Started before the press, so the measured time is at least as long as the button was held
    // and the lower bounds below cannot fail through a late start.
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(up, Qt::LeftButton);
    // The press itself does not step.
    QCOMPARE(host.spin->value(), 1);
    if (!stayOver) {
        QTest::mouseMove(up, outside);
        // Longer than the 400 ms before the first repeat, so a button that went on repeating while
        // the pointer is elsewhere would have stepped by now.
        QTest::qWait(700);
        QCOMPARE(host.spin->value(), 1);
        QTest::mouseRelease(up, Qt::LeftButton, {}, outside);
        QCOMPARE(host.spin->value(), 1);
        return;
    }
    // From 1 to 2 is the first repeat. Times are checked from below only, since a busy machine may
    // be late but a repeat must not come early; 5000 ms is merely when to give up.
    QTRY_VERIFY_WITH_TIMEOUT(host.spin->value() >= 2, 5000);
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(host.spin->value() >= 4, 5000);
    // Two further repeats lead from 2 to 4, each 100 ms after the last: 400 + 200 = 600 ms at the
    // least.
    QVERIFY2(clock.elapsed() >= 400 + 2 * 100, qPrintable(QString::number(clock.elapsed())));
    const qint32 held = host.spin->value();
    QTest::mouseRelease(up, Qt::LeftButton);
    // Releasing over the button gives one more step.
    QCOMPARE(host.spin->value(), held + 1);
}

void tst_TSpinEdit::arrowsDrawAsToolButtons_data()
{
    QTest::addColumn<Qt::ArrowType>("arrow");
    QTest::addColumn<QSize>("size");
    QTest::newRow("up") << Qt::UpArrow << QSize(15, 13);
    QTest::newRow("down, a pixel taller") << Qt::DownArrow << QSize(15, 14);
}

// An arrow keeps pictures of its looks: pixel for pixel a QToolButton on the field, in each look
// and when it comes back to one.
void tst_TSpinEdit::arrowsDrawAsToolButtons()
{
    QFETCH(Qt::ArrowType, arrow);
    QFETCH(QSize, size);
    using Change = std::function<void(QToolButton *, QLineEdit &)>;
    QPalette dark(QColor(0x30, 0x30, 0x30));
    // The field's background is the Base colour, which is set apart from the button colour the
    // rest of the palette is derived from.
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    const Change atRest = [](QToolButton *button, QLineEdit &) {
        button->setDown(false);
    };
    const Change heldDown = [](QToolButton *button, QLineEdit &) {
        button->setDown(true);
    };
    // Released first, so that the picture is of a disabled button and not of one also held down.
    const Change disabled = [](QToolButton *button, QLineEdit &) {
        button->setDown(false);
        button->setEnabled(false);
    };
    // Undoes the disabling of the step before. The palette is set on the field, and the button
    // inherits it as its child.
    const Change inDark = [&dark](QToolButton *button, QLineEdit &field) {
        button->setEnabled(true);
        field.setPalette(dark);
    };
    // Leaves the button as it was: after heldDown it is still down, now in the default colours
    // again.
    const Change inLight = [](QToolButton *, QLineEdit &field) {
        field.setPalette(QPalette());
    };
    // Gives either button the same place and properties, applies one change and takes a picture of
    // the whole field, so that what shows around and through the button is compared too. State
    // carries over between calls, as each change touches only part of it.
    const auto grabbed = [&](QToolButton *button, QLineEdit &field, const Change &change) {
        field.resize(65, 30);
        button->setParent(&field);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(QRect(QPoint(48, 2), size));
        change(button, field);
        return field.grab().toImage();
    };
    QLineEdit plainField;
    QLineEdit keptField;
    // Both start without a parent; the first call of grabbed() hands each to its field, which
    // deletes it.
    auto *plain = new QToolButton;
    auto *kept = new ArrowButton;
    // The order matters: rest comes twice, and the last step returns to held down in light, seen
    // as the second look. A kept picture that ignored the palette or the state would show up as a
    // difference at one of these returns or in the dark steps.
    for (const Change &change : {atRest, heldDown, atRest, disabled, inDark, heldDown, inLight})
        QCOMPARE(grabbed(kept, keptField, change), grabbed(plain, plainField, change));
}

// Makes a QApplication before running the slots; widgets, focus and the clipboard need one.
QTEST_MAIN(tst_TSpinEdit)
#include "tst_tspinedit.moc"
