/*
 * Presents the field to screen readers through Qt's text interface. It keeps no state of its own:
 * each query reads the field's model, and caret and selection requests go through
 * TMaskEdit::selectPositions(), which also repaints and announces the change. Offsets count
 * positions, and since each byte becomes exactly one character they index the text as well.
 */
#include "tmaskeditaccessible.h"

#include "maskeditmodel.h"
#include "tmaskedit.h"
#include "windows1254.h"

#include <QString>

#include <algorithm>

TMaskEditAccessible::TMaskEditAccessible(TMaskEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
}

QAccessibleInterface *TMaskEditAccessible::create(const QString &className, QObject *object)
{
    // Null tells Qt that this factory does not serve the class. The cast relies on the name test
    // before it.
    if (className == QLatin1String("TMaskEdit") && object && object->isWidgetType())
        return new TMaskEditAccessible(static_cast<TMaskEdit *>(object));
    return nullptr;
}

TMaskEdit *TMaskEditAccessible::field() const
{
    return static_cast<TMaskEdit *>(widget());
}

void *TMaskEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Qt finds the text functions only through this call. The cast has to name the interface,
    // because as a second base class it lies at another address than the object itself, and a void
    // pointer cannot correct that later.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TMaskEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return fromWindows1254(field()->valueText());
    return QAccessibleWidget::text(t);
}

QAccessible::State TMaskEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
}

void TMaskEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Both results are already zero here, so a caller asking for a selection that does not exist
    // reads an empty range.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const MaskEditModel &model = field()->model();
    *startOffset = model.selectionStart();
    *endOffset = model.selectionStart() + model.selectionLength();
}

int TMaskEditAccessible::selectionCount() const
{
    // One position under the caret is where the caret stands, not a selection to announce.
    return field()->model().selectionLength() > 1 ? 1 : 0;
}

void TMaskEditAccessible::addSelection(int startOffset, int endOffset)
{
    // The field has a single selection, so adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void TMaskEditAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection to its start, leaving the caret on the first position that was
    // selected.
    if (selectionIndex == 0 && selectionCount() == 1)
        field()->selectPositions(field()->model().selectionStart(),
                                 field()->model().selectionStart());
}

void TMaskEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->selectPositions(startOffset, endOffset);
}

int TMaskEditAccessible::cursorPosition() const
{
    return accessibleCaret(field()->model());
}

void TMaskEditAccessible::setCursorPosition(int position)
{
    field()->selectPositions(position, position);
}

QString TMaskEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = fromWindows1254(field()->valueText());
    const int start = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means the end of the text: (2, -1) returns the last five of seven characters.
    // An end before the start is raised to it and gives an empty string.
    const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
    return all.mid(start, end - start);
}

int TMaskEditAccessible::characterCount() const
{
    return MaskEditModel::positions;
}

QRect TMaskEditAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= MaskEditModel::positions)
        return {};
    const QRect cell = field()->cellRect(offset);
    // Callers expect screen coordinates, while cellRect() gives the field's own.
    return {field()->mapToGlobal(cell.topLeft()), cell.size()};
}

int TMaskEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = field()->mapFromGlobal(point);
    for (int i = 0; i < MaskEditModel::positions; ++i) {
        if (field()->cellRect(i).contains(local))
            return i;
    }
    // Points in the margin around the cells belong to no character.
    return -1;
}

void TMaskEditAccessible::scrollToSubstring(int, int)
{
    // All seven positions are always in view.
}

QString TMaskEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of the same font and colour over the whole field.
    *startOffset = offset < 0 || offset >= MaskEditModel::positions ? -1 : 0;
    *endOffset = *startOffset < 0 ? -1 : MaskEditModel::positions;
    return {};
}
