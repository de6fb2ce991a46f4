/*
 * Checks the editing rules of a seven-position masked field without a window or real key events.
 * The edit tests describe a user's actions as a list of short text steps; one interpreter plays
 * them on a fresh model, and one shared check compares the content, selection and beeps that
 * result. Assignment is tested by direct calls, with a sweep over all 256 byte values. Selections
 * are a start boundary from 0 to 7 and a length, so position 5 is start 4, and the place after
 * position 7 is start 7 with length 0.
 */
#include "maskeditmodel.h"

#include <QTest>

namespace
{

// One user action per step, written the way a reader says it: "tab", "click:4" (a press at
// boundary 4), "drag:6", "mouse:2" (entering by a press), "shift+left", "type:12a", "del", "bs",
// "paste:12a4", "assign:0000005", ...
struct Outcome {
    // Counts the characters for which type() returned true, summed over all steps; a character
    // dropped without a beep adds nothing.
    int beeps = 0;
    // What the last "copy" or "cut" returned, empty if there was none. A "paste" step takes its
    // bytes from its own text and not from here.
    QByteArray clipboard;
    // The first step after which the field was left in a state no field may be in.
    QString broken;
};

// Plays the steps in order on the caller's model, which keeps its final state for the caller to
// compare. A misspelt step is reported through broken, so a typing error in a table fails its row
// instead of passing as a step that does nothing.
Outcome run(MaskEditModel &model, const QStringList &steps)
{
    Outcome outcome;
    for (const QString &step : steps) {
        // Only the first colon splits the step, so "type: +-._/:" still types a colon as its
        // seventh character. Without a colon the index is -1, and left(-1) gives the whole step as
        // the name.
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        const QString name = step.left(colon);
        const QByteArray argument = colon < 0 ? QByteArray() : step.mid(colon + 1).toLatin1();
        // The prefix is cut off so that both forms share one branch below. Only left, right, home
        // and end receive the shift flag; on another key the prefix would have no effect.
        const bool shift = name.startsWith(QLatin1String("shift+"));
        const QString key = shift ? name.mid(6) : name;
        if (key == "tab")
            model.enterByKeyboard();
        else if (key == "mouse")
            model.enterByMouse(argument.toInt());
        else if (key == "click")
            model.click(argument.toInt());
        else if (key == "drag")
            model.dragTo(argument.toInt());
        else if (key == "type") {
            // Typed one character at a time, because each one moves the selection that the next
            // one meets.
            for (char c : argument)
                outcome.beeps += model.type(c) ? 1 : 0;
        } else if (key == "left")
            model.left(shift);
        else if (key == "right")
            model.right(shift);
        else if (key == "home")
            model.home(shift);
        else if (key == "end")
            model.end(shift);
        else if (key == "up")
            model.up();
        else if (key == "down")
            model.down();
        else if (key == "del")
            model.deleteKey();
        else if (key == "bs")
            model.backspace();
        else if (key == "enter")
            model.enter();
        else if (key == "esc")
            model.escape();
        else if (key == "copy")
            outcome.clipboard = model.copy();
        else if (key == "cut")
            outcome.clipboard = model.cut();
        else if (key == "paste")
            model.paste(argument);
        else if (key == "assign")
            model.assign(argument);
        else
            outcome.broken = QStringLiteral("unknown step ") + step;

        // What holds after every action, whatever the action.
        const int start = model.selectionStart();
        const int length = model.selectionLength();
        // The selection is empty exactly when it stands after the last position: start 7 with
        // length 0 holds, start 3 with length 0 or start 7 with length 1 is broken. Keeping the
        // first failure names the step that caused it, not a later one that inherited the damage.
        if (outcome.broken.isEmpty() &&
            (model.content().size() != MaskEditModel::positions ||
             model.valueText().size() != MaskEditModel::positions || start < 0 || length < 0 ||
             start + length > MaskEditModel::positions ||
             (length == 0) != (start == MaskEditModel::positions)))
            outcome.broken = QStringLiteral("broken after ") + step;
    }
    return outcome;
}

} // namespace

class tst_MaskEditModel : public QObject
{
    Q_OBJECT

private slots:
    void assignment_data();
    void assignment();
    void everyByteRoundTrips();
    void typing_data();
    // The argument must match the table: true only where the _data function adds the clipboard,
    // restore and changed columns, since QFETCH aborts the run on a column that does not exist.
    void typing() { checkSteps(false); }
    void movement_data();
    void movement() { checkSteps(false); }
    void deleting_data();
    void deleting() { checkSteps(false); }
    void clipboard_data();
    void clipboard() { checkSteps(true); }
    void escape_data();
    void escape() { checkSteps(false); }

private:
    static void stepColumns();
    static void checkSteps(bool clipboardColumns);
};

// Columns are the text given, the content with "_" for a blank, and the value text with spaces.
// Shorter texts are set to the right, so "42" gets five blanks in front.
void tst_MaskEditModel::assignment_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("seven digits") << QByteArray("1234567") << QByteArray("1234567")
                                  << QByteArray("1234567");
    QTest::newRow("short") << QByteArray("42") << QByteArray("_____42") << QByteArray("     42");
    QTest::newRow("empty") << QByteArray("") << QByteArray("_______") << QByteArray("       ");
    QTest::newRow("seven blanks") << QByteArray("       ") << QByteArray("_______")
                                  << QByteArray("       ");
    QTest::newRow("inner blank") << QByteArray("12 45") << QByteArray("__12_45")
                                 << QByteArray("  12 45");
    // Trailing blanks count as characters and are not trimmed: "12  " is four long, so three
    // blanks go in front and the digits end up in positions 4 and 5.
    QTest::newRow("trailing blanks")
        << QByteArray("12  ") << QByteArray("___12__") << QByteArray("   12  ");
    QTest::newRow("long keeps the last seven")
        << QByteArray("123456789") << QByteArray("3456789") << QByteArray("3456789");
    // Assignment takes characters that typing refuses; the typing table has "-" beep.
    QTest::newRow("letters and signs")
        << QByteArray("AB-1") << QByteArray("___AB-1") << QByteArray("   AB-1");
    QTest::newRow("underscore reads as blank")
        << QByteArray("1_3") << QByteArray("____1_3") << QByteArray("    1 3");
    // The explicit length is needed because the data begins with a NUL, where a QByteArray built
    // from the bare literal would end.
    QTest::newRow("control and high bytes")
        << QByteArray("\x00\x01\r\n\x1a\xdd\xff", 7) << QByteArray("\x00\x01\r\n\x1a\xdd\xff", 7)
        << QByteArray("\x00\x01\r\n\x1a\xdd\xff", 7);
    // The digits are written as escapes because a hex escape swallows the hex digits that follow
    // it: "\x001" would be one character. Of the eight bytes the first 9 is dropped, and the NUL
    // stays in second place.
    QTest::newRow("long with a NUL in the kept part")
        << QByteArray("99\x00\x31\x32\x33\x34\x35", 8) << QByteArray("9\x00\x31\x32\x33\x34\x35", 7)
        << QByteArray("9\x00\x31\x32\x33\x34\x35", 7);
}

void tst_MaskEditModel::assignment()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, value);

    MaskEditModel model;
    model.enterByKeyboard();
    model.type('9'); // an assignment replaces whatever was typed, and Esc cannot bring it back
    model.assign(text);
    QCOMPARE(model.content(), shown);
    QCOMPARE(model.valueText(), value);
    // The assigned text also becomes the one Esc returns to, so the escape below must leave the
    // content as it is.
    QCOMPARE(model.restoreText(), shown);
    QVERIFY(!model.isChanged());
    model.escape();
    QCOMPARE(model.content(), shown);
    // A value text assigned back gives itself: the round trip through a board file.
    model.assign(model.valueText());
    QCOMPARE(model.valueText(), value);
}

void tst_MaskEditModel::everyByteRoundTrips()
{
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        const char byte = char(code);
        // The byte in every position, and once among digits.
        for (const QByteArray &text : {QByteArray(7, byte), QByteArray("123") + byte + "567"}) {
            QByteArray expected = text;
            // The blank character is the one byte that does not come back as itself: "123_567"
            // must read "123 567". Both texts are seven long, so neither padding nor cutting plays
            // a part.
            expected.replace(MaskEditModel::blankChar, ' ');
            MaskEditModel model;
            model.assign(text);
            QVERIFY2(model.valueText() == expected, qPrintable(QString::number(code, 16)));
        }
    }
}

// Call this before the first row. The names and types must agree with the QFETCH lines in
// checkSteps(), and the order with the values streamed into each row.
void tst_MaskEditModel::stepColumns()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("beeps");
}

// A digit goes into the first selected position, the rest of the selection is emptied, and the
// next position becomes selected. A refused character beeps; it leaves a single position alone but
// empties a longer run.
void tst_MaskEditModel::typing_data()
{
    stepColumns();
    const QByteArray empty = "_______";
    const QByteArray full = "1234567";

    QTest::newRow("tab into empty, 1 2 stay on the left")
        << empty << QStringList{"tab", "type:12"} << QByteArray("12_____") << 2 << 1 << 0;
    QTest::newRow("tab into full, 9 empties the rest")
        << full << QStringList{"tab", "type:9"} << QByteArray("9______") << 1 << 1 << 0;
    // Compare the row with "mouse:2" below: there one position is selected and refused characters
    // keep the content, while here all seven are selected and the refused letter empties them.
    QTest::newRow("tab into full, a letter empties and beeps")
        << full << QStringList{"tab", "type:x"} << empty << 0 << 1 << 1;
    QTest::newRow("click left half of position 5, 4 2")
        << empty << QStringList{"mouse:4", "type:42"} << QByteArray("____42_") << 6 << 1 << 0;
    QTest::newRow("position 7, 8 fills it, 9 dropped")
        << empty << QStringList{"mouse:6", "type:89"} << QByteArray("______8") << 7 << 0 << 0;
    QTest::newRow("after position 7 a letter is dropped without a beep")
        << full << QStringList{"mouse:7", "type:x1"} << full << 7 << 0 << 0;
    QTest::newRow("blank, signs and underscore refused")
        << full << QStringList{"mouse:2", "type: +-._/:"} << full << 2 << 1 << 7;
    // fromLatin1 makes each high byte one character, which run() turns back into the same byte. A
    // plain literal would be read as UTF-8 and lose them.
    QTest::newRow("high and control bytes refused")
        << full << QStringList{"mouse:2", QString::fromLatin1("type:\xdd\xfe\x01\x7f")} << full << 2
        << 1 << 4;
    QTest::newRow("enter does nothing")
        << full << QStringList{"mouse:3", "enter", "type:\r"} << full << 3 << 1 << 0;
    // Boundaries 2 to 5 hold the digits 3, 4 and 5: the 9 replaces the first, the other two become
    // blanks, and 6 and 7 do not move up.
    QTest::newRow("typing over a dragged run") << full << QStringList{"mouse:2", "drag:5", "type:9"}
                                               << QByteArray("129__67") << 3 << 1 << 0;
    QTest::newRow("refused over a shift run still empties it")
        << full << QStringList{"mouse:1", "shift+right", "shift+right", "type:-"}
        << QByteArray("1___567") << 1 << 1 << 1;
    QTest::newRow("typing over assigned letters")
        << QByteArray("AB-1xyz") << QStringList{"mouse:0", "type:12"} << QByteArray("12-1xyz") << 2
        << 1 << 0;
}

// The shared body of the step tests. It fetches the current row itself, so it works from whichever
// slot calls it, and as each slot does nothing else, a failed check that returns from here also
// ends the test.
void tst_MaskEditModel::checkSteps(bool clipboardColumns)
{
    QFETCH(QByteArray, initial);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, content);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, beeps);

    MaskEditModel model;
    model.assign(initial);
    const Outcome outcome = run(model, steps);
    // Checked first, as its message names the guilty step, which a mere difference in content
    // would not.
    QVERIFY2(outcome.broken.isEmpty(), qPrintable(outcome.broken));
    QCOMPARE(model.content(), content);
    QCOMPARE(model.selectionStart(), start);
    QCOMPARE(model.selectionLength(), length);
    QCOMPARE(outcome.beeps, beeps);
    if (!clipboardColumns)
        return;
    QFETCH(QByteArray, clipboard);
    QFETCH(QByteArray, restore);
    QFETCH(bool, changed);
    QCOMPARE(outcome.clipboard, clipboard);
    QCOMPARE(model.restoreText(), restore);
    QCOMPARE(model.isChanged(), changed);
}

void tst_MaskEditModel::movement_data()
{
    stepColumns();
    const QByteArray full = "1234567";
    // Movement must not alter the text or beep, so the row expects the initial content and zero
    // beeps and lists only the final start and length.
    const auto row = [&](const char *name, const QStringList &steps, int start, int length) {
        QTest::newRow(name) << full << steps << full << start << length << 0;
    };
    row("tab selects all", {"tab"}, 0, 7);
    row("left on position 1 stays", {"mouse:0", "left", "left"}, 0, 1);
    row("right to after position 7 and stays", {"mouse:5", "right", "right", "right"}, 7, 0);
    row("left from after position 7", {"mouse:7", "left"}, 6, 1);
    row("left shrinks a run to its first", {"tab", "left"}, 0, 1);
    row("right shrinks a run to its last", {"mouse:1", "drag:4", "right"}, 3, 1);
    row("home", {"mouse:5", "home"}, 0, 1);
    row("end", {"mouse:2", "end"}, 7, 0);
    row("up and down do nothing", {"mouse:3", "up", "down"}, 3, 1);
    row("up and down keep a run", {"tab", "up", "down"}, 0, 7);
    row("shift+right grows", {"mouse:2", "shift+right", "shift+right"}, 2, 3);
    row("shift+left grows leftwards", {"mouse:2", "shift+left"}, 1, 2);
    // The end where the selection began stays fixed: from start 2 the run grows to length 2, then
    // shrinks back to 1 instead of growing leftwards.
    row("shift+left shrinks what shift+right grew", {"mouse:2", "shift+right", "shift+left"}, 2, 1);
    row("shift+left stops at position 1", {"mouse:1", "shift+left", "shift+left"}, 0, 2);
    row("shift+right stops at position 7", {"mouse:5", "shift+right", "shift+right"}, 5, 2);
    row("shift+end then shift+left", {"mouse:4", "shift+end", "shift+left"}, 4, 2);
    // The position the caret was on stays in the run, giving positions 1 to 4. A drag differs:
    // "click:5", "drag:2" covers just what lies between the two boundaries.
    row("shift+home", {"mouse:3", "shift+home"}, 0, 4);
    row("shift+left from after position 7", {"mouse:7", "shift+left", "shift+left"}, 5, 2);
    row("shift+home from after position 7", {"mouse:7", "shift+home"}, 0, 7);
    row("shift back to after position 7", {"mouse:7", "shift+left", "shift+right"}, 7, 0);
    row("shift+left after tab", {"tab", "shift+left"}, 0, 6);
    row("drag right", {"click:2", "drag:5"}, 2, 3);
    row("drag left", {"click:5", "drag:2"}, 2, 3);
    // Back at the pressed boundary the run would have length 0, which is allowed only after
    // position 7, so position 6 alone is selected.
    row("drag back to the press", {"click:5", "drag:2", "drag:5"}, 5, 1);
    row("drag from after position 7", {"click:7", "drag:4"}, 4, 3);
    // Boundaries outside the field are brought to its nearest end: 99 and 12 count as 7, -5 as 0.
    row("drag beyond both ends", {"click:0", "drag:99", "drag:-5", "drag:12"}, 0, 7);
    row("click beyond the end", {"click:9"}, 7, 0);
}

// Deleting leaves blanks and never closes the gap. Delete stays where it is, while backspace on a
// single position empties the one before it and moves there; on a longer run both empty the run
// and stop at its first position.
void tst_MaskEditModel::deleting_data()
{
    stepColumns();
    const QByteArray full = "1234567";
    const auto row = [&](const char *name, const QStringList &steps, const char *content, int start,
                         int length) {
        QTest::newRow(name) << full << steps << QByteArray(content) << start << length << 0;
    };
    row("delete one position", {"mouse:2", "del"}, "12_4567", 2, 1);
    row("delete twice stays", {"mouse:2", "del", "del"}, "12_4567", 2, 1);
    row("delete a run", {"mouse:1", "drag:4", "del"}, "1___567", 1, 1);
    row("delete after tab", {"tab", "del"}, "_______", 0, 1);
    row("delete after position 7", {"mouse:7", "del"}, "1234567", 7, 0);
    row("backspace one position", {"mouse:2", "bs"}, "1_34567", 1, 1);
    row("backspace on position 1", {"mouse:0", "bs"}, "1234567", 0, 1);
    row("backspace after position 7", {"mouse:7", "bs"}, "123456_", 6, 1);
    row("backspace twice", {"mouse:7", "bs", "bs"}, "12345__", 5, 1);
    row("backspace a run", {"mouse:5", "shift+left", "shift+left", "bs"}, "123___7", 3, 1);
}

// Also checks the text Esc would bring back and the changed mark. A cut leaves the old text to
// return to and sets the mark; a paste that brings text makes the result the new text to return to
// and clears it.
void tst_MaskEditModel::clipboard_data()
{
    stepColumns();
    QTest::addColumn<QByteArray>("clipboard");
    QTest::addColumn<QByteArray>("restore");
    QTest::addColumn<bool>("changed");
    const QByteArray empty = "_______";
    const QByteArray full = "1234567";

    // A character other than a digit still takes up a place, as a blank: the "a" empties position
    // 4 and the 4 lands in position 5.
    QTest::newRow("paste digits and a letter")
        << empty << QStringList{"mouse:1", "paste:12a4"} << QByteArray("_12_4__") << 5 << 1 << 0
        << QByteArray() << QByteArray("_12_4__") << false;
    QTest::newRow("paste mixed over a field")
        << full << QStringList{"mouse:0", "paste:9 8-7"} << QByteArray("9_8_767") << 5 << 1 << 0
        << QByteArray() << QByteArray("9_8_767") << false;
    // An overlong paste loses its end, whereas an overlong assignment loses its front.
    QTest::newRow("paste overlong after tab keeps its front")
        << empty << QStringList{"tab", "paste:123456789"} << full << 7 << 0 << 0 << QByteArray()
        << full << false;
    QTest::newRow("paste overlong from position 5")
        << full << QStringList{"mouse:4", "paste:98765"} << QByteArray("1234987") << 7 << 0 << 0
        << QByteArray() << QByteArray("1234987") << false;
    QTest::newRow("paste short into a run")
        << full << QStringList{"mouse:1", "drag:6", "paste:8"} << QByteArray("18____7") << 2 << 1
        << 0 << QByteArray() << QByteArray("18____7") << false;
    // With nothing to paste, the text to return to stays "1234567" although three positions were
    // emptied, and the changed mark stays off.
    QTest::newRow("paste empty clipboard empties the selection only")
        << full << QStringList{"mouse:1", "drag:4", "paste:"} << QByteArray("1___567") << 1 << 1
        << 0 << QByteArray() << full << false;
    // No character fits after position 7, yet the paste still takes the typed "9234567" as the
    // text to return to.
    QTest::newRow("paste after position 7 clears the changed mark")
        << full << QStringList{"mouse:0", "type:9", "end", "paste:12"} << QByteArray("9234567") << 7
        << 0 << 0 << QByteArray() << QByteArray("9234567") << false;
    QTest::newRow("copy a run as shown")
        << QByteArray("1 3A") << QStringList{"mouse:2", "drag:6", "copy"} << QByteArray("___1_3A")
        << 2 << 4 << 0 << QByteArray("_1_3") << QByteArray("___1_3A") << false;
    QTest::newRow("copy after position 7 gives nothing")
        << full << QStringList{"mouse:7", "copy"} << full << 7 << 0 << 0 << QByteArray() << full
        << false;
    QTest::newRow("cut one position")
        << full << QStringList{"mouse:3", "cut"} << QByteArray("123_567") << 3 << 1 << 0
        << QByteArray("4") << full << true;
    QTest::newRow("cut all") << full << QStringList{"tab", "cut"} << empty << 0 << 1 << 0 << full
                             << full << true;
    QTest::newRow("cut after position 7 changes nothing")
        << full << QStringList{"mouse:7", "cut"} << full << 7 << 0 << 0 << QByteArray() << full
        << false;
}

// Esc brings back the text but not the earlier selection: one position stays selected, where the
// last edit left off. That text is renewed by an assignment, by a paste and by entering the field.
void tst_MaskEditModel::escape_data()
{
    stepColumns();
    const QByteArray full = "1234567";
    const auto row = [&](const char *name, const QByteArray &initial, const QStringList &steps,
                         const char *content, int start, int length) {
        QTest::newRow(name) << initial << steps << QByteArray(content) << start << length << 0;
    };
    row("esc after typing over an assigned text", "0000005", {"tab", "type:12", "esc"}, "0000005",
        2, 1);
    row("esc without a change does nothing", full, {"mouse:2", "esc"}, full, 2, 1);
    row("esc twice", full, {"mouse:0", "type:9", "esc", "type:8", "esc"}, full, 2, 1);
    // One Esc undoes all edits since the text was last renewed: delete empties position 4, the
    // backspaces empty 3 and 2, and all three return with position 2 selected.
    row("esc undoes delete and backspace", full, {"mouse:3", "del", "bs", "bs", "esc"}, full, 1, 1);
    row("esc undoes a cut", full, {"tab", "cut", "esc"}, full, 0, 1);
    row("esc keeps a paste", full, {"mouse:0", "type:9", "paste:3", "esc"}, "9334567", 2, 1);
    // The second "tab" enters the field again, so "9234567" is now the text to return to and the
    // original 1 is gone for good.
    row("esc goes back to the text at entering", full,
        {"mouse:0", "type:9", "tab", "type:8", "esc"}, "9234567", 1, 1);
    row("esc goes back to the text at a mouse entering", full,
        {"mouse:0", "type:9", "mouse:3", "type:8", "esc"}, "9234567", 4, 1);
    // The assignment does not move the selection: the 9 left it on position 2, the 1 is typed
    // there, and Esc ends on position 3 with the assigned text.
    row("esc after an assignment while editing", full,
        {"tab", "type:9", "assign:42", "type:1", "esc"}, "_____42", 2, 1);
}

// Runs without an application object, so the model must work with no event loop or widgets.
QTEST_APPLESS_MAIN(tst_MaskEditModel)
#include "tst_maskeditmodel.moc"
