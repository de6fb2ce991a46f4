#pragma once

#include "boardshape.h"

#include <QByteArray>
#include <QByteArrayView>

// What one value field holds, without a widget: seven 8-bit positions, "_" in an empty one, the
// caret or selection, and what Esc puts back. Every user action is one call; the widget only
// translates events into these calls and draws the result.
//
// Positions are counted 0 to 6 here. A boundary is a place between positions, 0 (before the
// first) to 7 (after the last). The selection is [selectionStart, selectionStart +
// selectionLength): one position while the caret stands on it, several after Tab, a drag or
// Shift with a movement key, and none only with the caret resting after the last position
// (start 7, length 0).
class MaskEditModel
{
public:
    static constexpr int positions = BoardShape::positionsPerValue;
    static constexpr char blankChar = '_';

    // The positions as shown, "_" for an empty one.
    const QByteArray &content() const { return m_content; }
    // The positions with a blank (0x20) for every empty one; always seven bytes.
    QByteArray valueText() const;
    // Right-aligns a shorter text, keeps the last seven bytes of a longer one and takes every
    // byte as it is; a blank becomes an empty position. The caret stays where it is.
    void assign(QByteArrayView text);

    int selectionStart() const;
    int selectionLength() const;
    bool caretAfterLast() const { return selectionLength() == 0; }
    const QByteArray &restoreText() const { return m_restoreText; }
    bool isChanged() const { return m_changed; }

    // The focus arrives by Tab, Shift+Tab or the window's activation: everything is selected.
    void enterByKeyboard();
    // The focus arrives by a mouse press nearest to boundary.
    void enterByMouse(int boundary);
    // A press inside the field: the caret goes to boundary, selecting the position to its right.
    void click(int boundary);
    // The pointer is dragged from the last press to boundary: whole positions between them.
    void dragTo(int boundary);

    // Returns whether the character is refused with a beep.
    bool type(char c);
    void left(bool shift);
    void right(bool shift);
    void home(bool shift);
    void end(bool shift);
    // Up and Down do nothing in a one-line field of fixed positions.
    void up() {}
    void down() {}
    void deleteKey();
    void backspace();
    void enter() {}
    void escape();

    // The selected positions as shown; empty when nothing is selected.
    QByteArray copy() const;
    QByteArray cut();
    void paste(QByteArrayView text);

private:
    // The caret on one position, or after the last one for boundary 7.
    void placeCaret(int boundary);
    void selectAll();
    void emptySelection();
    // How far the moving end of a Shift selection may go: past the last position only when the
    // selection began after it.
    int reachLimit() const { return m_anchor == positions ? positions : positions - 1; }

    QByteArray m_content = QByteArray(positions, blankChar);
    QByteArray m_restoreText = m_content;
    bool m_changed = false;
    // The selection runs over whole positions from m_anchor to m_reach, both included; 7 stands
    // for "after the last position" and is never itself selected.
    int m_anchor = positions;
    int m_reach = positions;
    int m_pressBoundary = positions;
};

// Where assistive technology puts the caret in a value field: before the one position the
// caret stands on, after the last one when it rests there, and at the end of a run of several
// selected positions, where it moves on.
int accessibleCaret(const MaskEditModel &model);
