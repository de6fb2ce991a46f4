/*
 * Checks what the accessibility interface of a TMaskEdit tells a screen reader, and that caret and
 * selection calls made through it reach the field's model. The factory is installed before the
 * first interface is asked for, and spoken() then fetches interfaces by object. Caret gathers the
 * cursor, selection count and selection range into one value, so that a data row can state the
 * expected result as a literal and a failed comparison can print it.
 */
#include "activewindow.h"
#include "linksettings.h"
#include "serialline.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmaskedit.h"
#include "tmaskeditaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The interface belongs to Qt's accessibility cache, so callers use the pointer without deleting
// it.
QAccessibleInterface *spoken(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Offsets run from 0 to 7, the places between and around seven characters. The end is exclusive:
// {4, 1, 2, 4} is one selection of characters 2 and 3 with the cursor after it. Without a
// selection start and end are expected to be 0.
struct Caret {
    int cursor;
    int selections;
    int start;
    int end;
    bool operator==(const Caret &) const = default;
};

Caret caretOf(QAccessibleTextInterface *text)
{
    Caret caret{text->cursorPosition(), text->selectionCount(), 0, 0};
    text->selection(0, &caret.start, &caret.end);
    return caret;
}

} // namespace

// Lets a Caret travel in a QVariant, which QFETCH needs. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Caret)

namespace QTest
{
// QCOMPARE calls this for both sides when they differ, and frees the result with delete[], hence
// qstrdup. Caret{4, 1, 2, 4} prints as "caret 4, 1 selection 2-4".
template <> char *toString(const Caret &caret)
{
    return qstrdup(QByteArray("caret ") + QByteArray::number(caret.cursor) + ", " +
                   QByteArray::number(caret.selections) + " selection " +
                   QByteArray::number(caret.start) + '-' + QByteArray::number(caret.end));
}
} // namespace QTest

class tst_TMaskEditAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFieldNamedAndRead();
    void caretAndSelection_data();
    void caretAndSelection();
    void assistiveTechnologyMovesTheCaret();
    void characterPlaces();
};

void tst_TMaskEditAccessible::initTestCase()
{
    // As the program's start-up does.
    QAccessible::installFactory(TMaskEditAccessible::create);
}

void tst_TMaskEditAccessible::everyFieldNamedAndRead()
{
    QTemporaryDir folder;
    // Windows-1254: "GÜMÜŞ"; a name with blanks around it; an empty name; one with "&".
    TestFiles::write(QDir(folder.path()).filePath("isimler.txt"),
                     "ALTIN\r\nG\xdcM\xdc\xde\r\n  EURO  \r\n\r\nA&B\r\n");
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    form.MaskEdit(1)->assign("1234567");
    form.MaskEdit(2)->assign("42");
    form.MaskEdit(4)->assign("AB-1");
    form.MaskEdit(6)->assign("12 45");

    // Indexed by row from 0. The blanks around EURO are gone, the empty line keeps its place as
    // row 4, and the five rows past the end of the file have no name.
    const QStringList rows{"ALTIN", "GÜMÜŞ", "EURO", "", "A&B", "", "", "", "", ""};
    for (int i = 1; i <= 20; ++i) {
        TMaskEdit *field = form.MaskEdit(i);
        QAccessibleInterface *face = spoken(field);
        QVERIFY2(face, qPrintable(field->objectName()));
        QCOMPARE(face->role(), QAccessible::EditableText);
        QVERIFY(face->state().editable);
        QVERIFY(face->state().focusable);
        // Odd fields are left, even ones right. Fields 7 and 8 both give index 3, the empty name,
        // and the spoken number 4.
        const QString row = rows.at((i - 1) / 2);
        const QString side = i % 2 ? QStringLiteral("sol değer") : QStringLiteral("sağ değer");
        const QString number = QStringLiteral("Satır %1: ").arg((i + 1) / 2);
        // An unnamed row leaves number and side: field 8 is "Satır 4: sağ değer", while field 3 is
        // "Satır 2: GÜMÜŞ sol değer".
        QCOMPARE(face->text(QAccessible::Name), number + (row.isEmpty() ? side : row + ' ' + side));
        const QString value = QString::fromLatin1(field->valueText());
        QCOMPARE(face->text(QAccessible::Value), value);
        QAccessibleTextInterface *text = face->textInterface();
        QVERIFY(text);
        // Seven even for fields that were assigned nothing, because the value is padded with
        // blanks.
        QCOMPARE(text->characterCount(), 7);
        QCOMPARE(text->text(0, 7), value);
    }
    QCOMPARE(spoken(form.MaskEdit(2))->text(QAccessible::Value), QStringLiteral("     42"));
    // "AB-1" is held as "   AB-1", so offsets 3 up to but not including 5 are the two letters.
    QCOMPARE(spoken(form.MaskEdit(4))->textInterface()->text(3, 5), QStringLiteral("AB"));
    QCOMPARE(spoken(form.MaskEdit(6))->text(QAccessible::Value), QStringLiteral("  12 45"));
    // The "&" of a row name stays a character, not an accelerator.
    QCOMPARE(form.rowLabel(4)->text(), QStringLiteral("A&B"));
}

void tst_TMaskEditAccessible::caretAndSelection_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<Caret>("caret");

    // The same list grows from row to row and is copied into each, so a row replays the keys of
    // the rows before it from a freshly entered field. "two digits typed" is Home, 1, 2.
    QTestEventList keys;
    QTest::newRow("entered with Tab: all selected") << keys << Caret{7, 1, 0, 7};
    keys.addKeyClick(Qt::Key_Home);
    QTest::newRow("home: caret before position 1") << keys << Caret{0, 0, 0, 0};
    keys.addKeyClicks("12");
    QTest::newRow("two digits typed") << keys << Caret{2, 0, 0, 0};
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    QTest::newRow("shift+right: two selected") << keys << Caret{4, 1, 2, 4};
    keys.addKeyClick(Qt::Key_End);
    QTest::newRow("end: caret after position 7") << keys << Caret{7, 0, 0, 0};
}

void tst_TMaskEditAccessible::caretAndSelection()
{
    QFETCH(QTestEventList, keys);
    QFETCH(Caret, caret);
    QTemporaryDir folder;
    LinkSettings link;
    TForm1 form(link, folder.path(), makeSerialLine);
    // The keyboard focus checked below needs an active window.
    QVERIFY(activate(form));
    form.MaskEdit(1)->assign("1234567");
    // Field 2 is entered by a real Tab from field 1, since it is this way of entering that selects
    // the whole value. The first row sends no further keys and sees just that.
    QTest::keyClick(form.MaskEdit(1), Qt::Key_Tab);
    TMaskEdit *field = form.MaskEdit(2);
    QCOMPARE(QApplication::focusWidget(), field);
    keys.simulate(field);
    QAccessibleInterface *face = spoken(field);
    QVERIFY(face->state().focused);
    QCOMPARE(caretOf(face->textInterface()), caret);
}

void tst_TMaskEditAccessible::assistiveTechnologyMovesTheCaret()
{
    TMaskEdit field;
    field.assign("1234567");
    QAccessibleTextInterface *text = spoken(&field)->textInterface();
    text->setCursorPosition(3);
    QCOMPARE(field.model().selectionStart(), 3);
    QCOMPARE(field.model().selectionLength(), 1);
    // The model marks the one character at the caret as selected, but the interface reports this
    // as a plain caret with no selection.
    QCOMPARE(caretOf(text), (Caret{3, 0, 0, 0}));
    text->setSelection(0, 1, 4);
    QCOMPARE(caretOf(text), (Caret{4, 1, 1, 4}));
    // Offsets 1 to 4 of "1234567" are the characters 2, 3 and 4.
    QCOMPARE(field.model().copy(), QByteArray("234"));
    text->removeSelection(0);
    QCOMPARE(caretOf(text), (Caret{1, 0, 0, 0}));
    // The ends are given in reverse. They still select offsets 2 to 5, "345".
    text->addSelection(5, 2);
    QCOMPARE(field.model().copy(), QByteArray("345"));
    text->setCursorPosition(7);
    QVERIFY(field.model().caretAfterLast());
    // Removing a selection dropped the marking, not the characters.
    QCOMPARE(field.model().content(), QByteArray("1234567"));
}

void tst_TMaskEditAccessible::characterPlaces()
{
    QWidget window;
    auto *field = new TMaskEdit(&window);
    // Placed away from the window's corner, so that cell, window and screen coordinates differ and
    // a missing conversion shows.
    field->setGeometry(40, 30, 65, 23);
    window.resize(200, 100);
    QVERIFY(activate(window));
    QAccessibleTextInterface *text = spoken(field)->textInterface();
    for (int i = 0; i < 7; ++i) {
        const QRect place = text->characterRect(i);
        QCOMPARE(place, QRect(field->mapToGlobal(field->cellRect(i).topLeft()),
                              field->cellRect(i).size()));
        QCOMPARE(text->offsetAtPoint(place.center()), i);
    }
    // Offset 7 is a valid caret place but has no character, hence the null rectangle.
    QCOMPARE(text->characterRect(7), QRect());
    QCOMPARE(text->offsetAtPoint(field->mapToGlobal(QPoint(-5, -5))), -1);
}

QTEST_MAIN(tst_TMaskEditAccessible)
#include "tst_tmaskeditaccessible.moc"
