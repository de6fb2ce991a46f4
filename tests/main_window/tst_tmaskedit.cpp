/*
 * Drives a seven-position digit field with simulated keys, mouse clicks, clipboard actions and
 * palette changes, then checks its content, selection, refusal beeps and drawn pixels. The usual
 * path is to build a Row, fill its fields with assign(), activate the window, send events and read
 * the result back through model() or valueText(). Activation has to come before the events,
 * because focus, and with it the initial selection, arrives with it. Refusals are counted in one
 * shared counter that is reset around every data row. Expected positions are indexes from 0, while
 * row names count positions from 1.
 */
#include "fieldcolours.h"
#include "legacyfont.h"
#include "linksettings.h"
#include "refusalbeep.h"
#include "serialline.h"
#include "tform1.h"
#include "tmaskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

// Two fields side by side, as in a board row.
struct Row {
    // The first field is created before the second, which gives the tab order the tests rely on:
    // activation focuses first, Tab goes to second and Shift+Tab comes back.
    Row()
    {
        window.resize(300, 60);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        first->setGeometry(10, 10, 65, 23);
        second->setGeometry(90, 10, 65, 23);
    }
    // Returns false if the window does not become active in time. Callers wrap it in QVERIFY,
    // since key and focus checks mean nothing in an inactive window.
    bool activate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Must stay declared above the two fields: members are initialised in this order and both
    // fields take the window as parent. The window also deletes them, so Row needs no destructor.
    QWidget window;
    TMaskEdit *first = new TMaskEdit(&window);
    TMaskEdit *second = new TMaskEdit(&window);
};

// A point in the field's own coordinates, offset pixels from the left edge of the cell and halfway
// down it. The offset may leave the cell: -3 on cell 0 or 10 on cell 6 lands beside the cells.
QPoint cellPoint(const TMaskEdit &field, int index, int offset)
{
    const QRect cell = field.cellRect(index);
    return {cell.left() + offset, cell.center().y()};
}

// Start and length together, so that one QCOMPARE checks both. A caret resting on a position has
// length 1, as (2, 1) after typing "12" into an empty field; behind the last position it is (7,
// 0).
QPair<int, int> selection(const TMaskEdit *field)
{
    return {field->model().selectionStart(), field->model().selectionLength()};
}

QPalette darkPalette()
{
    QPalette dark;
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // plain braces after it convert to that type. Roles not listed, such as Highlight, keep their
    // default colour.
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                {QPalette::WindowText, QColor(Qt::white)},
                                {QPalette::Text, QColor(Qt::white)},
                                {QPalette::ButtonText, QColor(Qt::white)}})
        dark.setColor(role, colour);
    return dark;
}

// The limits let through only pixels close to full red. Red blended halfway into white is about
// (255, 128, 128) and does not count, so a glyph needs at least one nearly solid pixel to be
// found.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Each character of text as its own key press: keyClicks cannot carry non-ASCII characters.
void typeCharacters(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 units, so a character outside the basic plane would arrive as two presses.
    // With Qt::Key_unknown as the key, the field can recognise the character only by the event's
    // text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Qt Test calls the private slots as tests in the order of declaration. A slot ending in _data
// supplies the rows for the slot of the same name, and init() and cleanup() run around every row.
class tst_TMaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstActivationSelectsAll();
    void keys_data();
    void keys();
    void mouseClick_data();
    void mouseClick();
    void mouseDrag();
    void clipboardKeys_data();
    void clipboardKeys();
    void contextMenu();
    void turkishBytes();
    void beep();
    void focusComingBackKeepsTheEdit();
    void leavingKeepsLetters();
    void drawing();
    void drawingFollowsFontAndSize_data();
    void drawingFollowsFontAndSize();
    void contrastRatios_data();
    void contrastRatios();
    void readableInAnyTheme_data();
    void readableInAnyTheme();

private:
    // Refusals since the last init(), raised by the handler installed there.
    int m_beeps = 0;
};

void tst_TMaskEdit::init()
{
    m_beeps = 0;
    RefusalBeep::setHandler([this] { ++m_beeps; });
    // Text left by an earlier test would enable the paste action, which contextMenu() expects to
    // be missing from its first menu.
    QApplication::clipboard()->clear();
}

void tst_TMaskEdit::cleanup()
{
    // The handler captures this, so it is replaced before the test object can go away.
    RefusalBeep::setHandler({});
}

void tst_TMaskEdit::firstActivationSelectsAll()
{
    QTemporaryDir folder;
    // The folder and the link settings are declared before the form so that they are destroyed
    // after it.
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.MaskEdit(1)->assign("1234567");
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.MaskEdit(1));
    QCOMPARE(selection(form.MaskEdit(1)), qMakePair(0, 7));
    // One digit replaces the whole selection: the seven digits are cleared to '_' and the 5 goes
    // into the first position.
    QTest::keyClicks(form.MaskEdit(1), "5");
    QCOMPARE(form.MaskEdit(1)->model().content(), QByteArray("5______"));
}

// Every row starts with the whole field selected, because keys() enters it with Tab. The start and
// length columns describe the selection after the last key.
void tst_TMaskEdit::keys_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("beeps");
    const QByteArray empty = "_______";
    const QByteArray full = "1234567";

    // Streaming the list into a row copies it, so the same variable can be cleared and filled
    // again for the next row.
    QTestEventList keys;
    keys.addKeyClicks("12");
    QTest::newRow("1 2 into an empty field")
        << empty << keys << QByteArray("12_____") << 2 << 1 << 0;

    keys.clear();
    keys.addKeyClick('9');
    QTest::newRow("9 over a full field") << full << keys << QByteArray("9______") << 1 << 1 << 0;

    // The refused letter still clears the selection: the content ends up empty, the caret stays on
    // position 1 and there is one beep.
    keys.clear();
    keys.addKeyClick('a');
    QTest::newRow("a letter over a full field") << full << keys << empty << 0 << 1 << 1;

    // Home gives (0, 1) and Right gives (1, 1); each Shift+Right then adds one position, ending at
    // (1, 3), which covers "234".
    keys.clear();
    keys.addKeyClick(Qt::Key_Home);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    QTest::newRow("shift+right selects") << full << keys << full << 1 << 3 << 0;
    // The list is deliberately not cleared here: the 5 is typed over the selection made above.
    // "234" becomes "5__", the digits behind it stay in place and the caret moves to index 2.
    keys.addKeyClick('5');
    QTest::newRow("typing over a shift selection")
        << full << keys << QByteArray("15__567") << 2 << 1 << 0;

    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    QTest::newRow("shift+left and shift+home from the end") << full << keys << full << 0 << 7 << 0;

    // End puts the caret behind the last position. Each Backspace steps back and clears one
    // position, index 6 and then index 5, where the caret stays.
    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Backspace);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace from the end") << full << keys << QByteArray("12345__") << 5 << 1 << 0;

    // Delete blanks the position under the caret without pulling the later digits left, and the
    // caret does not move.
    keys.clear();
    keys.addKeyClick(Qt::Key_Home);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete on position 3") << full << keys << QByteArray("12_4567") << 2 << 1 << 0;

    keys.clear();
    // Left reduces the full selection to (0, 1) first, so that a change made by one of the
    // following keys would show.
    keys.addKeyClick(Qt::Key_Left);
    keys.addKeyClick(Qt::Key_Up);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClick(Qt::Key_Enter, Qt::KeypadModifier);
    QTest::newRow("up, down and enter do nothing") << full << keys << full << 0 << 1 << 0;

    keys.clear();
    keys.addKeyClick(Qt::Key_4, Qt::KeypadModifier);
    keys.addKeyClick(Qt::Key_2, Qt::KeypadModifier);
    QTest::newRow("keypad digits") << empty << keys << QByteArray("42_____") << 2 << 1 << 0;

    keys.clear();
    keys.addKeyClick(Qt::Key_Home);
    keys.addKeyClick(Qt::Key_4, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_4, Qt::AltModifier);
    QTest::newRow("ctrl and alt with a digit type nothing") << full << keys << full << 0 << 1 << 0;

    // Four refused characters give four beeps. The first one has already cleared the selected
    // digits, so the content is empty although nothing was accepted.
    keys.clear();
    keys.addKeyClick(Qt::Key_Space);
    keys.addKeyClicks("+-.");
    QTest::newRow("blank and signs refused") << full << keys << empty << 0 << 1 << 4;

    // Escape brings back the content from before the edit but not the selection: the caret stays
    // at index 2, where typing "98" had left it.
    keys.clear();
    keys.addKeyClicks("98");
    keys.addKeyClick(Qt::Key_Escape);
    QTest::newRow("esc puts back what was there") << full << keys << full << 2 << 1 << 0;
}

void tst_TMaskEdit::keys()
{
    QFETCH(QByteArray, initial);
    QFETCH(QTestEventList, keys);
    QFETCH(QByteArray, content);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, beeps);

    Row row;
    row.second->assign(initial);
    QVERIFY(row.activate());
    QCOMPARE(QApplication::focusWidget(), row.first);
    // Moves the caret of the first field to its end, so that the check after Shift+Tab shows that
    // entering selects everything again and does not just keep an old selection.
    QTest::keyClick(row.first, Qt::Key_End);
    QTest::keyClick(row.first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row.second);
    QCOMPARE(selection(row.second), qMakePair(0, 7));

    keys.simulate(row.second);
    QCOMPARE(row.second->model().content(), content);
    QCOMPARE(selection(row.second), qMakePair(start, length));
    QCOMPARE(m_beeps, beeps);

    // Shift+Tab enters the first field with everything selected, wherever its caret was.
    QTest::keyClick(row.second, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), row.first);
    QCOMPARE(selection(row.first), qMakePair(0, 7));
}

void tst_TMaskEdit::mouseClick_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("activating");

    // The caret goes to the cell boundary nearest the click. Offset 1 in cell 4 gives index 4, so
    // "42" fills indexes 4 and 5 and the caret ends at 6.
    QTest::newRow("left half of position 5") << 4 << 1 << QByteArray("____42_") << 6 << false;
    // Offset 6 lies in the right half and rounds up to index 5, so "42" fills indexes 5 and 6 and
    // the caret ends at 7.
    QTest::newRow("right half of position 5") << 4 << 6 << QByteArray("_____42") << 7 << false;
    QTest::newRow("left half of position 1") << 0 << 2 << QByteArray("42_____") << 2 << false;
    // Rounding up from the last cell puts the caret at 7, behind the last position, where the
    // typed digits are dropped without a beep.
    QTest::newRow("right half of position 7") << 6 << 6 << QByteArray("_______") << 7 << false;
    QTest::newRow("right of the cells") << 6 << 10 << QByteArray("_______") << 7 << false;
    QTest::newRow("left of the cells") << 0 << -3 << QByteArray("42_____") << 2 << false;
    // The click that also activates the window, as right after a file dialog closes: the focus
    // arrives with the activation, after the press.
    QTest::newRow("left half of position 5, activating")
        << 4 << 1 << QByteArray("____42_") << 6 << true;
    // Rounds up to index 1 just as without activation; focus arriving after the press must not
    // replace the clicked caret with a full selection.
    QTest::newRow("right half of position 1, activating")
        << 0 << 6 << QByteArray("_42____") << 3 << true;
}

void tst_TMaskEdit::mouseClick()
{
    QFETCH(int, cell);
    QFETCH(int, offset);
    QFETCH(QByteArray, content);
    QFETCH(int, caret);
    QFETCH(bool, activating);

    Row row;
    QVERIFY(row.activate());
    QCOMPARE(QApplication::focusWidget(), row.first);
    const QPoint point = cellPoint(*row.second, cell, offset);
    if (activating) {
        // The dialog takes the activation away from the row's window, so that the click that
        // follows reaches an inactive window.
        QWidget dialog;
        dialog.resize(100, 50);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.hide();
        // As the system delivers it: to the window, which is not active yet.
        QTest::mouseClick(row.window.windowHandle(), Qt::LeftButton, {},
                          row.second->mapTo(&row.window, point));
        // Proves that the press came before the activation. If the window were active already,
        // this would only repeat the plain click.
        QVERIFY(!row.window.isActiveWindow());
        QApplication::setActiveWindow(&row.window);
        QVERIFY(QTest::qWaitForWindowActive(&row.window));
    } else {
        QTest::mouseClick(row.second, Qt::LeftButton, {}, point);
    }
    QCOMPARE(QApplication::focusWidget(), row.second);
    QTest::keyClicks(row.second, "42");
    QCOMPARE(row.second->model().content(), content);
    QCOMPARE(row.second->model().selectionStart(), caret);
    QCOMPARE(m_beeps, 0);
}

void tst_TMaskEdit::mouseDrag()
{
    Row row;
    row.first->assign("1234567");
    QVERIFY(row.activate());
    TMaskEdit *field = row.first;
    // The press rounds to boundary 5 and the last move to boundary 1, so the selection covers
    // indexes 1 to 4: start 1, length 4. The cell that was pressed is not part of it.
    QTest::mousePress(field, Qt::LeftButton, {}, cellPoint(*field, 5, 1));
    QTest::mouseMove(field, cellPoint(*field, 2, 1));
    QTest::mouseMove(field, cellPoint(*field, 1, 1));
    QTest::mouseRelease(field, Qt::LeftButton, {}, cellPoint(*field, 1, 1));
    QCOMPARE(selection(field), qMakePair(1, 4));

    // A click inside the focused field places the caret again.
    QTest::mouseClick(field, Qt::LeftButton, {}, cellPoint(*field, 3, 6));
    QCOMPARE(selection(field), qMakePair(4, 1));
}

void tst_TMaskEdit::clipboardKeys_data()
{
    QTest::addColumn<QKeySequence>("copyKey");
    QTest::addColumn<QKeySequence>("cutKey");
    QTest::addColumn<QKeySequence>("pasteKey");
    QTest::newRow("ctrl with letters")
        << QKeySequence("Ctrl+C") << QKeySequence("Ctrl+X") << QKeySequence("Ctrl+V");
    // Shift+Del has to be taken as cut, not as the plain Delete that only blanks a position.
    QTest::newRow("insert and delete")
        << QKeySequence("Ctrl+Ins") << QKeySequence("Shift+Del") << QKeySequence("Shift+Ins");
}

void tst_TMaskEdit::clipboardKeys()
{
    QFETCH(QKeySequence, copyKey);
    QFETCH(QKeySequence, cutKey);
    QFETCH(QKeySequence, pasteKey);

    Row row;
    row.first->assign("1234567");
    row.second->assign("9999999");
    QVERIFY(row.activate());
    QClipboard *clipboard = QApplication::clipboard();

    QTest::keyClick(row.first, Qt::Key_Home);
    QTest::keyClick(row.first, Qt::Key_Right);
    QTest::keyClick(row.first, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(row.first, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keySequence(row.first, copyKey);
    QCOMPARE(clipboard->text(), QStringLiteral("234"));
    QCOMPARE(row.first->model().content(), QByteArray("1234567"));

    // Tab selects all of the second field, so the paste replaces all seven nines and not only the
    // first three.
    QTest::keyClick(row.first, Qt::Key_Tab);
    QTest::keySequence(row.second, pasteKey);
    QCOMPARE(row.second->model().content(), QByteArray("234____"));
    QCOMPARE(selection(row.second), qMakePair(3, 1));
    // The model marks empty positions with '_', while valueText() gives them as spaces.
    QCOMPARE(row.second->valueText(), QByteArray("234    "));

    // Cutting the whole field puts the '_' marks on the clipboard too, unlike valueText().
    QTest::keyClick(row.second, Qt::Key_Home);
    QTest::keyClick(row.second, Qt::Key_End, Qt::ShiftModifier);
    QTest::keySequence(row.second, cutKey);
    QCOMPARE(clipboard->text(), QStringLiteral("234____"));
    QCOMPARE(row.second->model().content(), QByteArray("_______"));

    // Nothing selected: copy leaves the clipboard alone.
    QTest::keyClick(row.second, Qt::Key_End);
    QTest::keySequence(row.second, copyKey);
    QCOMPARE(clipboard->text(), QStringLiteral("234____"));

    // Text from elsewhere: only its digits get in, and a long one keeps its front.
    clipboard->setText(QStringLiteral("1 2x\u015f34567"));
    // A character that is not a digit still uses up a position and leaves it blank: 1, blank, 2,
    // blank, blank, 3, 4. That fills the seven positions, so "567" is dropped and the caret ends
    // behind the last one.
    QTest::keyClick(row.second, Qt::Key_Home);
    QTest::keySequence(row.second, pasteKey);
    QCOMPARE(row.second->model().content(), QByteArray("1_2__34"));
    QCOMPARE(selection(row.second), qMakePair(7, 0));
}

void tst_TMaskEdit::contextMenu()
{
    Row row;
    row.first->assign("1234567");
    QVERIFY(row.activate());
    TMaskEdit *field = row.first;
    QTest::mouseClick(field, Qt::LeftButton, {}, cellPoint(*field, 2, 1));

    // Opens the menu, notes the enabled actions, triggers the named one and closes the menu. This
    // requires the field to show its menu without blocking, since sendEvent() must return while
    // the popup is still open.
    const auto choose = [field](const char *name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, cellPoint(*field, 2, 1),
                                field->mapToGlobal(cellPoint(*field, 2, 1)));
        QApplication::sendEvent(field, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // QVERIFY cannot be used in a lambda that returns a value, so a marker list makes the
        // caller's QCOMPARE fail instead.
        if (!menu)
            return QStringList{"no menu"};
        // Collected before the trigger, because cutting or pasting may change which actions are
        // enabled.
        QStringList offered;
        for (QAction *action : menu->actions())
            if (action->isEnabled())
                offered.append(action->objectName());
        QAction *chosen = menu->findChild<QAction *>(QLatin1String(name));
        if (chosen && chosen->isEnabled())
            chosen->trigger();
        menu->close();
        return offered;
    };

    // Paste is not offered yet, as init() emptied the clipboard. The cut takes the "3" at index 2.
    QCOMPARE(choose("edit-cut"), (QStringList{"edit-cut", "edit-copy"}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3"));
    QCOMPARE(field->model().content(), QByteArray("12_4567"));
    // The menu takes the focus for a moment; the caret is still where it was.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(selection(field), qMakePair(2, 1));

    // Moves the caret from index 2 to index 3, so the pasted "3" replaces the "4" and the caret
    // goes on to index 4.
    QTest::keyClick(field, Qt::Key_Right);
    QCOMPARE(choose("edit-paste"), (QStringList{"edit-cut", "edit-copy", "edit-paste"}));
    QCOMPARE(field->model().content(), QByteArray("12_3567"));
    QCOMPARE(selection(field), qMakePair(4, 1));

    // Behind the last position nothing is selected, so only paste is enabled. The requested copy
    // is disabled and therefore not triggered.
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(choose("edit-copy"), QStringList{"edit-paste"});
}

void tst_TMaskEdit::turkishBytes()
{
    Row row;
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the "1" would become part of \x80. The seven bytes fill the field exactly.
    const QByteArray bytes = "\xdd\xfe\xf0\xd0\x80"
                             "1x";
    row.first->assign(bytes);
    QVERIFY(row.activate());
    QCOMPARE(row.first->valueText(), bytes);

    // Activation has selected everything, so the copy takes all seven bytes. They reach the
    // clipboard as Unicode, for example 0xDD as U+0130.
    QTest::keyClick(row.first, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\u0130\u015f\u011f\u011e\u20ac1x"));
}

void tst_TMaskEdit::beep()
{
    Row row;
    row.first->assign("1234567");
    QVERIFY(row.activate());
    TMaskEdit *field = row.first;

    typeCharacters(field, QStringLiteral("\u015f"));
    QCOMPARE(m_beeps, 1);
    QCOMPARE(field->model().content(), QByteArray("_______"));
    // An Arabic-Indic three, a fullwidth five and an accented letter. QChar::isDigit() is true for
    // the first two, yet only '0' to '9' may be accepted, so the count goes from 1 to 4.
    typeCharacters(field, QStringLiteral("\u0663\uff15\u00e9"));
    QCOMPARE(m_beeps, 4);
    // The 5 lands in the first position, which shows that the refused characters did not move the
    // caret.
    QTest::keyClicks(field, "5");
    QCOMPARE(m_beeps, 4);
    QCOMPARE(field->model().content(), QByteArray("5______"));

    // After the last position a character is dropped silently.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "x7");
    typeCharacters(field, QStringLiteral("\u015f"));
    QCOMPARE(m_beeps, 4);
    QCOMPARE(field->model().content(), QByteArray("5______"));
}

void tst_TMaskEdit::focusComingBackKeepsTheEdit()
{
    Row row;
    row.first->assign("1234567");
    QVERIFY(row.activate());
    TMaskEdit *field = row.first;
    // The caret goes to index 2 and the 9 moves it on to index 3, which differs from the full
    // selection that entering by Tab would make.
    QTest::mouseClick(field, Qt::LeftButton, {}, cellPoint(*field, 2, 1));
    QTest::keyClicks(field, "9");

    // Another window (the setup window, a message) takes the activation and gives it back.
    QWidget other;
    other.resize(100, 50);
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!field->hasFocus());
    QApplication::setActiveWindow(&row.window);
    QVERIFY(QTest::qWaitForWindowActive(&row.window));
    QCOMPARE(QApplication::focusWidget(), field);

    QCOMPARE(selection(field), qMakePair(3, 1));
    // The content from before the 9 must have survived the loss of focus, or Escape would have
    // nothing to bring back.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->model().content(), QByteArray("1234567"));
}

void tst_TMaskEdit::leavingKeepsLetters()
{
    Row row;
    row.first->assign("AB-1");
    QVERIFY(row.activate());
    QTest::keyClick(row.first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row.second);
    // The four characters come back at the right end of the seven positions, behind three spaces,
    // and the letters and the sign are kept although typing them is refused.
    QCOMPARE(row.first->valueText(), QByteArray("   AB-1"));
}

void tst_TMaskEdit::drawing()
{
    Row row;
    row.first->assign("8888888");
    row.second->assign("");
    QVERIFY(row.activate());
    // Leaves exactly one position selected in the first field, index 2. The second field has no
    // focus, so none of its cells is expected to be highlighted.
    QTest::mouseClick(row.first, Qt::LeftButton, {}, cellPoint(*row.first, 2, 1));

    for (TMaskEdit *field : {row.first, row.second}) {
        const QImage image = field->grab().toImage();
        const QRect cells = field->cellRect(0).united(field->cellRect(6));
        for (int i = 0; i < 7; ++i) {
            const QRect cell = field->cellRect(i);
            const bool selected = field == row.first && i == 2;
            // The top left corner of a cell is taken as its background, clear of the glyph.
            if (selected)
                QCOMPARE(image.pixel(cell.topLeft()),
                         field->palette().color(QPalette::Highlight).rgb());
            bool red = false;
            for (int x = cell.left(); x <= cell.right() && !red; ++x)
                for (int y = cell.top(); y <= cell.bottom() && !red; ++y)
                    red = isRed(image.pixel(x, y));
            // Both the digits and the blank character are drawn in red, the selected one in
            // the highlighted colour.
            QVERIFY2(red != selected, qPrintable(QString::number(i)));
        }
        // The characters fit their cells, whatever family stands in for Fixedsys.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (x < cells.left() || x > cells.right())
                    QVERIFY2(!isRed(image.pixel(x, y)), qPrintable(QString::number(x)));
    }
}

void tst_TMaskEdit::drawingFollowsFontAndSize_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("text");
    // The font is copied out of a temporary field, so it stays valid after that field is gone.
    const QFont standard = TMaskEdit().font();
    QTest::newRow("another font") << legacyFont(QStringLiteral("MS Sans Serif"), 13, true)
                                  << QSize(65, 23) << QByteArray("1234567");
    QTest::newRow("a smaller size")
        << legacyFont(QStringLiteral("Fixedsys"), 9) << QSize(65, 23) << QByteArray("12 34");
    QTest::newRow("narrower cells") << standard << QSize(40, 23) << QByteArray("8888888");
    QTest::newRow("lower cells") << standard << QSize(65, 12) << QByteArray("-12.5");
    QTest::newRow("letters wider than their cells")
        << legacyFont(QStringLiteral("MS Sans Serif"), 13, true) << QSize(65, 23)
        << QByteArray("WMwmWMw");
}

// A field drawn once and then given another font or size looks as one made with them: nothing of
// how it was drawn before stays.
void tst_TMaskEdit::drawingFollowsFontAndSize()
{
    QFETCH(QFont, font);
    QFETCH(QSize, size);
    QFETCH(QByteArray, text);
    QWidget window;
    auto *changed = new TMaskEdit(&window);
    changed->setObjectName(QStringLiteral("changed"));
    changed->assign("1234567");
    auto *made = new TMaskEdit(&window);
    made->setObjectName(QStringLiteral("made"));
    made->setFont(font);
    made->resize(size);
    made->move(0, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Two positions selected from the start, by the keyboard.
    const auto selectTwo = [](TMaskEdit *field) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    };
    // Drawn as it first is, focused and selected.
    selectTwo(changed);
    // Drawing once with the old font and size gives any state kept from drawing the chance to show
    // up in the later comparison.
    QVERIFY(!changed->grab().isNull());
    changed->setFont(font);
    changed->resize(size);
    changed->assign(text);
    made->assign(text);

    // Focus can be in only one field, so the two are grabbed in turn. While made has the focus,
    // changed is drawn at rest; then the focus moves over and the roles swap. Both states are
    // compared this way with the same text.
    selectTwo(made);
    const QImage madeSelected = made->grab().toImage();
    const QImage changedResting = changed->grab().toImage();
    selectTwo(changed);
    QCOMPARE(changed->grab().toImage(), madeSelected);
    QCOMPARE(changedResting, made->grab().toImage());
}

// The values follow the WCAG formula, (lighter + 0.05) / (darker + 0.05) over relative luminance.
// Black on white is 1.05 / 0.05 = 21; red has luminance 0.2126, so on white it is 1.05 / 0.2626,
// about 3.998.
void tst_TMaskEdit::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.00;
    QTest::newRow("red on dark grey") << QColor(Qt::red) << QColor(0x2a, 0x2a, 0x2a) << 3.59;
    QTest::newRow("red on light grey") << QColor(Qt::red) << QColor(0xf0, 0xf0, 0xf0) << 3.51;
}

void tst_TMaskEdit::contrastRatios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // Rounded to two decimals to match the table, so 3.998 compares equal to 4.00.
    QCOMPARE(std::round(contrastRatio(a, b) * 100) / 100, ratio);
    QCOMPARE(contrastRatio(b, a), contrastRatio(a, b));
}

// White is expected in every row, even where the theme's base colour is another one: red reaches
// only 3.59 on the dark base and 3.51 on the light grey one, below the 4.0 demanded at the end.
void tst_TMaskEdit::readableInAnyTheme_data()
{
    QTest::addColumn<QPalette>("theme");
    QTest::addColumn<bool>("changedLater");
    QTest::addColumn<QColor>("background");
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    QPalette grey;
    grey.setColor(QPalette::Base, QColor(0xf0, 0xf0, 0xf0));
    QTest::newRow("light") << light << false << QColor(Qt::white);
    QTest::newRow("dark") << darkPalette() << false << QColor(Qt::white);
    QTest::newRow("dark, chosen while the field is open")
        << darkPalette() << true << QColor(Qt::white);
    QTest::newRow("light grey, too dark for red") << grey << false << QColor(Qt::white);
}

void tst_TMaskEdit::readableInAnyTheme()
{
    QFETCH(QPalette, theme);
    QFETCH(bool, changedLater);
    QFETCH(QColor, background);
    const QPalette before = QApplication::palette();
    // The palette belongs to the whole application, and a failing QVERIFY or QCOMPARE returns
    // early. The guard puts the old palette back on every way out, so that later rows and tests do
    // not inherit the theme.
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (!changedLater)
        QApplication::setPalette(theme);
    Row row;
    row.first->assign("8888888");
    QVERIFY(row.activate());
    // Takes the focus off the field under test, so that its digits are drawn in their resting
    // colours and not as a highlighted selection.
    row.second->setFocus();
    if (changedLater) {
        QApplication::setPalette(theme);
        // The change reaches open windows through the event loop.
        QTRY_COMPARE(row.window.palette().color(QPalette::Window), theme.color(QPalette::Window));
        QCoreApplication::sendPostedEvents();
    }

    const QImage image = row.first->grab().toImage();
    const QRect cells = row.first->cellRect(0).united(row.first->cellRect(6));
    // A corner pixel of the first cell stands for the background, as no digit reaches it.
    const QColor field = image.pixelColor(cells.topLeft());
    QCOMPARE(field, background);
    // The strongest digit pixel against the field: the digits' own colour where no edge blends
    // it with the background.
    double best = 1;
    for (int x = cells.left(); x <= cells.right(); ++x)
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), field));
    // Pure red on white is about 3.998, so a plain comparison with 4.0 would fail even for the
    // best possible pixel.
    QVERIFY2(reachesContrast(best, 4.0), qPrintable(QString::number(best)));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_TMaskEdit)
#include "tst_tmaskedit.moc"
