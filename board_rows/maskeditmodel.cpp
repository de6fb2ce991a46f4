/*
 * Holds the text, selection and restore text of one seven-position field and changes them one user
 * action at a time. The ends m_anchor and m_reach may lie in either order, so the editing methods
 * take the selection from selectionStart and selectionLength. Deleting puts blanks in place and
 * shifts nothing, which keeps the content at seven bytes. The restore text is taken when the focus
 * arrives, on an assignment and at the end of a paste that has text; escape puts it back if
 * something changed since.
 */
#include "maskeditmodel.h"

#include <algorithm>

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr char escapeChar = '\x1b';
constexpr char enterChar = '\r';

} // namespace

QByteArray MaskEditModel::valueText() const
{
    QByteArray text = m_content;
    text.replace(blankChar, ' ');
    return text;
}

void MaskEditModel::assign(QByteArrayView text)
{
    // "12" becomes "_____12", and "123456789" becomes "3456789".
    QByteArray content;
    if (text.size() < positions)
        content = QByteArray(positions - text.size(), blankChar) + text.toByteArray();
    else
        content = text.last(positions).toByteArray();
    content.replace(' ', blankChar);
    m_content = content;
    m_restoreText = content;
    m_changed = false;
}

int MaskEditModel::selectionStart() const
{
    return std::min(m_anchor, m_reach);
}

int MaskEditModel::selectionLength() const
{
    if (m_anchor == positions && m_reach == positions)
        return 0;
    // A 7 at one end is held to 6: anchor 7 and reach 4 give 6 + 1 - 4 = 3, the positions 4, 5 and
    // 6.
    return std::min(std::max(m_anchor, m_reach), positions - 1) + 1 - selectionStart();
}

void MaskEditModel::placeCaret(int boundary)
{
    m_anchor = m_reach = std::clamp(boundary, 0, positions);
}

void MaskEditModel::selectAll()
{
    m_anchor = 0;
    m_reach = positions - 1;
}

void MaskEditModel::emptySelection()
{
    const int start = selectionStart();
    std::fill_n(m_content.begin() + start, selectionLength(), blankChar);
    placeCaret(start);
}

void MaskEditModel::enterByKeyboard()
{
    m_restoreText = m_content;
    selectAll();
}

void MaskEditModel::enterByMouse(int boundary)
{
    m_restoreText = m_content;
    click(boundary);
}

void MaskEditModel::click(int boundary)
{
    placeCaret(boundary);
    // Read back after clamping; dragTo measures from it, so a drag may cross to the other side of
    // the press.
    m_pressBoundary = m_anchor;
}

void MaskEditModel::dragTo(int boundary)
{
    boundary = std::clamp(boundary, 0, positions);
    // Pressed at 3, a drag to 5 selects positions 3 and 4, and a drag to 1 selects 2 and 1.
    if (boundary > m_pressBoundary) {
        m_anchor = m_pressBoundary;
        m_reach = boundary - 1;
    } else if (boundary < m_pressBoundary) {
        m_anchor = m_pressBoundary - 1;
        m_reach = boundary;
    } else {
        placeCaret(boundary);
    }
}

bool MaskEditModel::type(char c)
{
    if (c == escapeChar) {
        escape();
        return false;
    }
    if (c == enterChar)
        return false;
    // A run is emptied before the character is looked at, so even a refused one clears it.
    if (selectionLength() > 1) {
        emptySelection();
        m_changed = true;
    }
    if (caretAfterLast())
        return false;
    if (!isDigit(c))
        return true;
    const int at = selectionStart();
    m_content[at] = c;
    m_changed = true;
    // A digit in position 6 moves the caret to 7, where further characters are dropped without a
    // beep.
    placeCaret(at + 1);
    return false;
}

void MaskEditModel::left(bool shift)
{
    if (shift)
        m_reach = std::max(m_reach - 1, 0);
    else if (selectionLength() > 1 || caretAfterLast())
        placeCaret(std::min(selectionStart(), positions - 1));
    else
        placeCaret(std::max(selectionStart() - 1, 0));
}

void MaskEditModel::right(bool shift)
{
    // Without Shift a run collapses onto its last position: start 2 and length 3 give 4.
    if (shift)
        m_reach = std::min(m_reach + 1, reachLimit());
    else if (selectionLength() > 1)
        placeCaret(selectionStart() + selectionLength() - 1);
    else
        placeCaret(selectionStart() + 1);
}

void MaskEditModel::home(bool shift)
{
    if (shift)
        m_reach = 0;
    else
        placeCaret(0);
}

void MaskEditModel::end(bool shift)
{
    if (shift)
        m_reach = reachLimit();
    else
        placeCaret(positions);
}

void MaskEditModel::deleteKey()
{
    if (caretAfterLast())
        return;
    emptySelection();
    m_changed = true;
}

void MaskEditModel::backspace()
{
    if (selectionLength() > 1) {
        deleteKey();
        return;
    }
    // From boundary 7 this is position 6; from position 0 there is nothing to blank.
    const int before = selectionStart() - 1;
    if (before < 0)
        return;
    m_content[before] = blankChar;
    m_changed = true;
    placeCaret(before);
}

void MaskEditModel::escape()
{
    if (!m_changed)
        return;
    m_content = m_restoreText;
    m_changed = false;
}

QByteArray MaskEditModel::copy() const
{
    return m_content.mid(selectionStart(), selectionLength());
}

QByteArray MaskEditModel::cut()
{
    // Copied first, since deleteKey blanks these positions.
    QByteArray text = copy();
    deleteKey();
    return text;
}

void MaskEditModel::paste(QByteArrayView text)
{
    const int start = selectionStart();
    emptySelection();
    if (text.isEmpty())
        return;
    // Unlike an assignment, a paste keeps the front of a long text: it fills from the caret on.
    const int count = std::min(int(text.size()), positions - start);
    for (int i = 0; i < count; ++i)
        m_content[start + i] = isDigit(text[i]) ? text[i] : blankChar;
    placeCaret(start + count);
    // The pasted text becomes what Esc returns to, so Esc does not undo a paste.
    m_restoreText = m_content;
    m_changed = false;
}

int accessibleCaret(const MaskEditModel &model)
{
    const int length = model.selectionLength();
    return model.selectionStart() + (length > 1 ? length : 0);
}
