#pragma once

#include "maskeditmodel.h"

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

// A value field: seven character cells, "_" in an empty one, drawn from its MaskEditModel. Keys,
// mouse, focus and clipboard reach the model as one call per user action.
class TMaskEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    // The value text: seven bytes, a blank in every empty position.
    QByteArray valueText() const { return m_model.valueText(); }
    void assign(QByteArrayView text);
    const MaskEditModel &model() const { return m_model; }

    // Where position index (0 to 6) is drawn and answers the mouse.
    QRect cellRect(int index) const;
    // Selects the positions between two boundaries (0 to 7), or places the caret on the
    // position after boundary when both are the same: what assistive technology asks for.
    void selectPositions(int startBoundary, int endBoundary);
    QSize sizeHint() const override;

public slots:
    void copy() const;
    void cut();
    void paste();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // How one byte is drawn in a cell.
    struct CellGlyph {
        bool known = false;
        QString shown;
        qreal advance = 0;
        // 0 when the character is drawn as text.
        quint32 index = 0;
        // Whether its ink stays inside its cell.
        bool withinCell = false;
    };
    // The cells' font and the glyphs of the bytes shown so far, for one font and cell size.
    struct CellGlyphs {
        const CellGlyph &glyphOf(char byte);

        QFont font;
        QSize cell;
        QFont cellFont;
        QRawFont rawFont;
        qreal baseline = 0;
        std::array<CellGlyph, 256> bytes{};
    };
    CellGlyphs &cellGlyphs();

    int boundaryAt(qreal x) const;
    // The editing and movement keys; false for a key that may type a character.
    bool applyKey(int key, bool shift);
    void typeText(const QString &text);
    // Red digits on a light background, whatever the theme.
    void applyColours();
    // Redraws and tells assistive technology what changed since it was last told.
    void refresh();

    MaskEditModel m_model;
    // Set while the focus is away in a menu or another window and comes back to this field
    // without the field being entered anew.
    bool m_focusAwayBriefly = false;
    // Where a press fell that reached the field before its focus did: a click that also
    // activates the window, whose focus arrives afterwards as the activation's.
    std::optional<int> m_pressBeforeFocus;
    QByteArray m_announcedText = m_model.valueText();
    int m_announcedStart = m_model.selectionStart();
    int m_announcedLength = m_model.selectionLength();
    std::unique_ptr<CellGlyphs> m_glyphs;
};
