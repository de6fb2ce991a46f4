/*
 * Presents a spin field to assistive technology through Qt's accessibility interfaces: one object
 * answers as a widget, as editable text and as a number. The factory makes the object,
 * interface_cast hands out its text and value sides, and the other methods ask the field itself,
 * so an answer reflects the field at that moment. Text offsets count characters from 0 with an
 * exclusive end, while rectangles and points are in screen coordinates.
 */
#include "tspineditaccessible.h"

#include "tspinedit.h"

#include <QFontMetrics>

TSpinEditAccessible::TSpinEditAccessible(TSpinEdit *field)
    : QAccessibleWidget(field, QAccessible::SpinBox)
{
}

QAccessibleInterface *TSpinEditAccessible::create(const QString &className, QObject *object)
{
    // Qt asks its factories once for each class name up an object's inheritance chain, so a
    // subclass of TSpinEdit is matched too. Null passes the question on, which leaves other
    // widgets to their usual interfaces.
    if (className == QLatin1String("TSpinEdit") && object && object->isWidgetType())
        return new TSpinEditAccessible(static_cast<TSpinEdit *>(object));
    return nullptr;
}

TSpinEdit *TSpinEditAccessible::field() const
{
    return static_cast<TSpinEdit *>(widget());
}

void *TSpinEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the exact base must come before the conversion to void *: each base class sits
    // at its own address within the object, and the caller turns the void * straight back into the
    // interface it asked for.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TSpinEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State TSpinEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QVariant TSpinEditAccessible::currentValue() const
{
    return field()->value();
}

void TSpinEditAccessible::setCurrentValue(const QVariant &value)
{
    field()->setValue(value.toInt());
}

QVariant TSpinEditAccessible::maximumValue() const
{
    return TSpinEdit::maxValue;
}

QVariant TSpinEditAccessible::minimumValue() const
{
    return TSpinEdit::minValue;
}

QVariant TSpinEditAccessible::minimumStepSize() const
{
    return 1;
}

void TSpinEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // Both offsets are already 0 here, so a wrong index or a missing selection reports an empty
    // range. With "23" selected in "1234" the start is 1 and the length 2, which gives 1 and 3.
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + field()->selectionLength();
}

int TSpinEditAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void TSpinEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TSpinEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void TSpinEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void TSpinEditAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString TSpinEditAccessible::text(int startOffset, int endOffset) const
{
    // A reversed range has to stop here: 3 to 2 would ask mid() for length -1, which means the
    // whole rest of the text. An end beyond the text needs no check, as mid() cuts it off.
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int TSpinEditAccessible::characterCount() const
{
    return int(field()->text().size());
}

QRect TSpinEditAccessible::characterRect(int offset) const
{
    const QString text = field()->text();
    if (offset < 0 || offset >= text.size())
        return {};
    // The few digits always fit, so the text starts at the left of the field's text area.
    const QFontMetrics metrics = field()->fontMetrics();
    const QRect area = field()->contentsRect().marginsRemoved(field()->textMargins());
    const int left = area.left() + 2 + metrics.horizontalAdvance(text.left(offset));
    // Centres the line in the area's height: 21 pixels of area and a font height of 17 leave 2
    // above it.
    const QRect character(left, area.top() + (area.height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(text.at(offset)), metrics.height());
    return character.translated(field()->mapToGlobal(QPoint(0, 0)));
}

int TSpinEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = field()->mapFromGlobal(point);
    if (!field()->rect().contains(local))
        return -1;
    return field()->cursorPositionAt(local);
}

void TSpinEditAccessible::scrollToSubstring(int, int) {}

QString TSpinEditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes over the range from 0 to the end tells the caller that the whole text has one
    // format.
    return {};
}
