#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <limits>

class QToolButton;

// A one-line field for a whole number with a pair of arrow buttons, up above down, at its right
// edge. The text is what the user edits: value() reads it without clamping, setValue() and the
// arrows clamp into minValue..maxValue and rewrite it, and leaving the field clamps a value that
// lies outside.
class TSpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr qint32 minValue = 1;
    static constexpr qint32 maxValue = 20;
    static constexpr int noEntryLimit = std::numeric_limits<int>::max();

    explicit TSpinEdit(QWidget *parent = nullptr);

    // The text as a number; a text that does not convert reads as minValue.
    qint32 value() const;
    void setValue(qint32 value);
    // Assigns the value read plus delta.
    void stepBy(int delta);

    // At most this many characters can be typed or pasted; a value set by the program or the
    // arrows keeps all its digits. QLineEdit's own maximum length would cut those.
    void setEntryLimit(int limit) { m_entryLimit = limit; }
    int entryLimit() const { return m_entryLimit; }

    // Names the field and its two arrow buttons for screen readers, and tells its range.
    void setSpokenName(const QString &name);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeArrow(const QString &name, Qt::ArrowType arrow, int delta);
    void pasteWithinLimit(QClipboard::Mode mode);
    bool hasRoomFor(qsizetype count) const;

    int m_entryLimit = noEntryLimit;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
