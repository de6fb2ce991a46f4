#include "tmaskedit.h"

#include "fieldcolours.h"
#include "legacyfont.h"
#include "refusalbeep.h"
#include "windows1254.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr int frameMargin = 3;
constexpr char refusedByte = '?';

// One byte per character, so that each character of a typed or pasted text meets one position.
// Only the ASCII digits get into a position, so a character outside Windows-1254 needs no byte
// of its own. (Bytes above 0x7F, which reach a field only from board files, are shown and copied
// as their Windows-1254 characters and stored as the bytes they are.)
QByteArray fieldBytes(QStringView text, qsizetype limit)
{
    QByteArray bytes;
    // Going through UCS-4 joins a surrogate pair into one character, so an emoji takes one byte
    // and not two.
    for (char32_t c : text.toUcs4()) {
        if (bytes.size() == limit)
            break;
        // A character without a Windows-1254 byte still takes up a place: "1→2" becomes the three
        // bytes "1?2", so the 2 does not move up into the position of the arrow.
        bytes.append(toWindows1254(c).value_or(refusedByte));
    }
    return bytes;
}

bool isClipboardKey(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Paste);
}

// The focus leaves for a menu or another window and comes back without the field being entered.
bool isBriefAbsence(Qt::FocusReason reason)
{
    // Asked both when the focus leaves and when it returns; focusInEvent() needs a yes both times
    // to resume.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

// QMenu shows what follows the tab in its shortcut column. That text binds no key; the keys
// themselves are handled in keyPressEvent().
QString editCaption(const char *text, QKeySequence::StandardKey key)
{
    // The wording of Qt's own edit fields, with the platform's key for the command.
    return QCoreApplication::translate("QLineEdit", text) + QLatin1Char('\t') +
           QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

TMaskEdit::TMaskEdit(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The field has no handler for composed input, so its characters have to arrive as plain key
    // events.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::IBeamCursor);
    setFont(legacyFont(QStringLiteral("Fixedsys"), 20));
    applyColours();
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TMaskEdit::applyColours()
{
    const QColor digits = Qt::red;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, digits);
    // The background is worked out from the application's palette, not from the field's own, which
    // already holds the result of an earlier call; a repeated call therefore starts from the theme
    // again.
    colours.setColor(
        QPalette::Base,
        valueFieldBackground(QApplication::palette(this).color(QPalette::Base), digits));
    setPalette(colours);
}

void TMaskEdit::changeEvent(QEvent *event)
{
    // setPalette() in applyColours() sends this widget a PaletteChange, a different event type, so
    // reacting to the application's change alone cannot loop.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void TMaskEdit::refresh()
{
    update();
    const QByteArray text = m_model.valueText();
    const int start = m_model.selectionStart();
    const int length = m_model.selectionLength();
    const bool textChanged = text != m_announcedText;
    const bool selectionChanged = start != m_announcedStart || length != m_announcedLength;
    // The announced state is brought up to date even while no assistive technology is active. One
    // that starts later then hears only of changes made from that time on, not of a difference
    // built up before.
    const QByteArray before = std::exchange(m_announcedText, text);
    m_announcedStart = start;
    m_announcedLength = length;
    if (!QAccessible::isActive())
        return;
    if (textChanged) {
        QAccessibleTextUpdateEvent changed(this, 0, fromWindows1254(before), fromWindows1254(text));
        QAccessible::updateAccessibility(&changed);
    }
    // Two or more positions are announced as a selection; one or none is only a caret move.
    // TMaskEditAccessible::selectionCount() draws the same line, and the two must agree.
    if (selectionChanged && length > 1) {
        QAccessibleTextSelectionEvent selected(this, start, start + length);
        selected.setCursorPosition(accessibleCaret(m_model));
        QAccessible::updateAccessibility(&selected);
    } else if (selectionChanged) {
        QAccessibleTextCursorEvent moved(this, accessibleCaret(m_model));
        QAccessible::updateAccessibility(&moved);
    }
}

void TMaskEdit::selectPositions(int startBoundary, int endBoundary)
{
    // Takes the same path as a mouse press and drag, so startBoundary is where the selection is
    // anchored and endBoundary is its moving end.
    m_model.click(startBoundary);
    if (endBoundary != startBoundary)
        m_model.dragTo(endBoundary);
    refresh();
}

void TMaskEdit::assign(QByteArrayView text)
{
    m_model.assign(text);
    refresh();
}

QRect TMaskEdit::cellRect(int index) const
{
    // The cells get whole pixels and the remainder is split between both sides. At the hinted
    // width of 65, (65 - 6) / 7 gives 8-pixel cells, and the row starts at (65 - 56) / 2 = 4. The
    // minimum of 1 keeps the division in boundaryAt() from meeting a zero width in a very narrow
    // field.
    const int cellWidth = std::max(1, (width() - 2 * frameMargin) / MaskEditModel::positions);
    const int left = (width() - cellWidth * MaskEditModel::positions) / 2;
    return {left + index * cellWidth, 2, cellWidth, height() - 4};
}

int TMaskEdit::boundaryAt(qreal x) const
{
    const QRect first = cellRect(0);
    const qreal cells = (x - first.left()) / first.width();
    // Rounds to the nearest edge between cells, so the half of the cell that is hit decides. With
    // 8-pixel cells starting at 4, x = 7 gives 0.375 and boundary 0, while x = 10 gives 0.75 and
    // boundary 1. Points outside the row clamp to 0 or 7, which lets a drag run past the field's
    // ends.
    return std::clamp(int(std::floor(cells + 0.5)), 0, MaskEditModel::positions);
}

QSize TMaskEdit::sizeHint() const
{
    return {65, 23};
}

void TMaskEdit::copy() const
{
    const QByteArray selected = m_model.copy();
    // With nothing to copy, the clipboard keeps what it had.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(fromWindows1254(selected));
}

void TMaskEdit::cut()
{
    // Copying comes first, so that the clipboard gets the text as it stood before the model's cut.
    copy();
    m_model.cut();
    refresh();
}

void TMaskEdit::paste()
{
    // The limit stops the conversion after seven characters, however long the clipboard text is.
    m_model.paste(fieldBytes(QApplication::clipboard()->text(), MaskEditModel::positions));
    refresh();
}

void TMaskEdit::typeText(const QString &text)
{
    // One key event can carry several characters, and each is offered to the model on its own,
    // with a beep for each call that returns true. The limit never cuts anything here, since a
    // string has at least as many UTF-16 units as characters. The caller refreshes once, after the
    // last character.
    for (char byte : fieldBytes(text, text.size())) {
        if (m_model.type(byte))
            RefusalBeep::sound();
    }
}

bool TMaskEdit::event(QEvent *event)
{
    // The clipboard keys belong to the field even where a window binds them to something else.
    if (event->type() == QEvent::ShortcutOverride &&
        isClipboardKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches keyPressEvent() instead of triggering the window's shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    // The clipboard keys are matched before the editing keys, because a platform's cut may be
    // Shift+Delete, which applyKey() would otherwise swallow without effect.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }

    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && applyKey(event->key(), modifiers & Qt::ShiftModifier)) {
        refresh();
        return;
    }
    // Windows reports AltGr as Ctrl+Alt; what it types is still a character.
    const bool altGr = modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier);
    const QString text = event->text();
    // Control characters such as Tab, and the 0x7F that Delete can carry, are not text to type.
    const bool printable =
        !text.isEmpty() && text.at(0) >= QChar(0x20) && text.at(0) != QChar(0x7f);
    if (printable && (!command || altGr)) {
        typeText(text);
        refresh();
        return;
    }
    // An ignored key goes on to the parent widget, which keeps Tab-like and command keys working
    // around the field.
    event->ignore();
}

bool TMaskEdit::applyKey(int key, bool shift)
{
    // True means the key is used up, even if the model had nothing to change. Enter and Escape
    // without Ctrl, Alt or Meta therefore stay in the field and do not go on to the parent widget.
    switch (key) {
    case Qt::Key_Left:
        m_model.left(shift);
        return true;
    case Qt::Key_Right:
        m_model.right(shift);
        return true;
    case Qt::Key_Home:
        m_model.home(shift);
        return true;
    case Qt::Key_End:
        m_model.end(shift);
        return true;
    case Qt::Key_Up:
        m_model.up();
        return true;
    case Qt::Key_Down:
        m_model.down();
        return true;
    case Qt::Key_Delete:
        // Shift+Delete is the platform's cut where it has one; it empties nothing otherwise.
        if (!shift)
            m_model.deleteKey();
        return true;
    case Qt::Key_Backspace:
        m_model.backspace();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_model.enter();
        return true;
    case Qt::Key_Escape:
        m_model.escape();
        return true;
    default:
        return false;
    }
}

void TMaskEdit::mousePressEvent(QMouseEvent *event)
{
    // A right press leaves the selection for the context menu.
    if (event->button() == Qt::LeftButton) {
        const int boundary = boundaryAt(event->position().x());
        if (!hasFocus())
            m_pressBeforeFocus = boundary;
        m_model.click(boundary);
        refresh();
    }
}

void TMaskEdit::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no button of its own, so the held buttons are tested. The drag extends from
    // the boundary that the press gave to click().
    if (event->buttons() & Qt::LeftButton) {
        m_model.dragTo(boundaryAt(event->position().x()));
        refresh();
    }
}

void TMaskEdit::focusInEvent(QFocusEvent *event)
{
    const bool returning = m_focusAwayBriefly && isBriefAbsence(event->reason());
    m_focusAwayBriefly = false;
    const std::optional<int> pressed = std::exchange(m_pressBeforeFocus, std::nullopt);
    if (!returning) {
        // Qt gives the focus before it delivers the press, so the caret starts where the
        // pointer is; a left press then places it again from the press itself. A press into a
        // window that was not active comes first, and the focus follows with the activation:
        // entered by that click all the same, not by the keyboard.
        if (event->reason() == Qt::MouseFocusReason)
            m_model.enterByMouse(boundaryAt(mapFromGlobal(QCursor::pos()).x()));
        else if (pressed && event->reason() == Qt::ActiveWindowFocusReason)
            m_model.enterByMouse(*pressed);
        else
            m_model.enterByKeyboard();
    }
    QWidget::focusInEvent(event);
    refresh();
}

void TMaskEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusAwayBriefly = isBriefAbsence(event->reason());
    m_pressBeforeFocus.reset();
    QWidget::focusOutEvent(event);
    refresh();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the menu must outlive this function; it lives on the heap and
    // deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Cut and Copy are offered unless the caret stands behind the last position. This is read
    // once, as the menu opens.
    const bool selected = !m_model.caretAfterLast();
    const auto add = [menu](const char *name, const char *text, QKeySequence::StandardKey key,
                            bool enabled) {
        QAction *action = menu->addAction(editCaption(text, key));
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    connect(add("edit-cut", "Cu&t", QKeySequence::Cut, selected), &QAction::triggered, this,
            &TMaskEdit::cut);
    connect(add("edit-copy", "&Copy", QKeySequence::Copy, selected), &QAction::triggered, this,
            &TMaskEdit::copy);
    connect(add("edit-paste", "&Paste", QKeySequence::Paste,
                !QApplication::clipboard()->text().isEmpty()),
            &QAction::triggered, this, &TMaskEdit::paste);
    menu->popup(event->globalPos());
}

TMaskEdit::CellGlyphs &TMaskEdit::cellGlyphs()
{
    const QRect firstCell = cellRect(0);
    if (m_glyphs && m_glyphs->font == font() && m_glyphs->cell == firstCell.size())
        return *m_glyphs;
    auto glyphs = std::make_unique<CellGlyphs>();
    glyphs->font = font();
    glyphs->cell = firstCell.size();
    // Fixedsys draws its 20-pixel characters into cells 8 pixels wide; a scalable family
    // standing in for it is narrowed, and made smaller where its digits and "_" would not fit
    // one above the other, so that an empty position still shows.
    QFont cellFont = font();
    QRectF ink = QFontMetricsF(cellFont).tightBoundingRect(QStringLiteral("0123456789_"));
    if (ink.height() > firstCell.height()) {
        cellFont.setPixelSize(
            std::max(1, int(cellFont.pixelSize() * firstCell.height() / ink.height())));
        ink = QFontMetricsF(cellFont).tightBoundingRect(QStringLiteral("0123456789_"));
    }
    const qreal advance = QFontMetricsF(cellFont).horizontalAdvance(QLatin1Char('0'));
    if (advance > firstCell.width())
        cellFont.setStretch(std::max(1, int(firstCell.width() * 100 / advance)));
    glyphs->cellFont = cellFont;
    glyphs->rawFont = QRawFont::fromFont(cellFont);
    glyphs->baseline = firstCell.top() + (firstCell.height() - ink.height()) / 2 - ink.top();
    m_glyphs = std::move(glyphs);
    return *m_glyphs;
}

const TMaskEdit::CellGlyph &TMaskEdit::CellGlyphs::glyphOf(char byte)
{
    CellGlyph &glyph = bytes[static_cast<unsigned char>(byte)];
    if (glyph.known)
        return glyph;
    glyph.known = true;
    glyph.shown = fromWindows1254(byte);
    glyph.advance = QFontMetricsF(cellFont).horizontalAdvance(glyph.shown);
    // A character the font has as one glyph of its own goes into the one pass; any other (one
    // drawn from another font, or of several glyphs) is drawn as text.
    const QList<quint32> indexes = rawFont.glyphIndexesForString(glyph.shown);
    if (!rawFont.isValid() || indexes.size() != 1 || indexes.front() == 0)
        return glyph;
    glyph.index = indexes.front();
    // With a pixel to spare on either side for the smoothed edges.
    const QRectF ink = rawFont.boundingRect(glyph.index);
    const qreal left = (cell.width() - glyph.advance) / 2;
    glyph.withinCell = left + ink.left() >= 1 && left + ink.right() <= cell.width() - 1;
    return glyph;
}

void TMaskEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    // The glyphs and their places are the same from one paint to the next, as long as the font
    // and the cells are: laid out once, then drawn together, those of selected cells in a pass
    // of their own colour. A glyph whose ink reaches past its cell is drawn cell by cell, so
    // that the next cell's highlight covers it as before.
    CellGlyphs &glyphs = cellGlyphs();
    painter.setFont(glyphs.cellFont);
    const bool focused = hasFocus();
    const int start = m_model.selectionStart();
    const int end = start + m_model.selectionLength();
    const QByteArray &content = m_model.content();
    const bool highlighted = focused && end > start;
    bool together = true;
    for (int i = 0; i < MaskEditModel::positions && highlighted; ++i)
        together = together && glyphs.glyphOf(content[i]).withinCell;
    QList<quint32> indexes[2];
    QList<QPointF> positions[2];
    for (int i = 0; i < MaskEditModel::positions; ++i) {
        const QRect cell = cellRect(i);
        const bool selected = focused && i >= start && i < end;
        if (selected)
            painter.fillRect(cell, palette().color(QPalette::Highlight));
        const CellGlyph &glyph = glyphs.glyphOf(content[i]);
        const QPointF at(cell.left() + (cell.width() - glyph.advance) / 2, glyphs.baseline);
        if (together && glyph.index != 0) {
            indexes[selected].append(glyph.index);
            positions[selected].append(at);
            continue;
        }
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(at, glyph.shown);
    }
    for (const bool selected : {false, true}) {
        if (indexes[selected].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(glyphs.rawFont);
        run.setGlyphIndexes(indexes[selected]);
        run.setPositions(positions[selected]);
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawGlyphRun(QPointF(), run);
    }
    if (focused && m_model.caretAfterLast()) {
        const QRect last = cellRect(MaskEditModel::positions - 1);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawLine(last.right() + 1, last.top(), last.right() + 1, last.bottom());
    }
}
