/*
 * Paints a text as seven-segment digits, one byte to each equal-width cell of the widget. The
 * setters store the new state and schedule a repaint; paintEvent then blacks out the widget and
 * hands each cell to paintPosition. That looks the byte up with segmentsFor and draws either seven
 * polygons, lit or dim, or a font glyph when the byte has no segment form.
 */
#include "sevensegmentdisplay.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>

#include <array>
#include <cmath>
#include <utility>

namespace
{

// Bit n stands for entry n of the lines array in paintPosition, so the two orders must change
// together. For example, '1' is b | c = 0x02 | 0x04 = 0x06, which lights entries 1 and 2, the two
// right-hand segments.
constexpr std::uint8_t a = 1 << 0, b = 1 << 1, c = 1 << 2, d = 1 << 3, e = 1 << 4, f = 1 << 5,
                       g = 1 << 6;

// Cell size at the size hint; the display scales with its widget.
constexpr int cellWidth = 34;
constexpr int cellHeight = 56;

// Unlit segments glow faintly, as on a real board, so the digit positions can be seen.
QColor unlitColor(const QColor &lit)
{
    // Integer division keeps the hue roughly: the default 255, 32, 16 becomes 36, 4, 2.
    return QColor(lit.red() / 7, lit.green() / 7, lit.blue() / 7);
}

// The segment polygon along a line from `from` to `to`, with pointed ends.
QPainterPath segment(QPointF from, QPointF to, qreal thickness)
{
    // The two points must differ, because the direction is found by dividing by their distance.
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    const qreal half = thickness / 2;
    QPainterPath path;
    path.moveTo(from);
    // The sides start half a thickness inside each end, which makes the points. From (0,0) to
    // (10,0) with thickness 2 the corners are (0,0), (1,1), (9,1), (10,0), (9,-1) and (1,-1).
    path.lineTo(from + unit * half + across * half);
    path.lineTo(to - unit * half + across * half);
    path.lineTo(to);
    path.lineTo(to - unit * half - across * half);
    path.lineTo(from + unit * half - across * half);
    path.closeSubpath();
    return path;
}

} // namespace

std::optional<std::uint8_t> segmentsFor(char character)
{
    // The usual seven-segment forms of digits, signs and the letters that have one.
    static constexpr std::pair<char, std::uint8_t> forms[] = {
        {' ', 0},
        {'0', a | b | c | d | e | f},
        {'1', b | c},
        {'2', a | b | d | e | g},
        {'3', a | b | c | d | g},
        {'4', b | c | f | g},
        {'5', a | c | d | f | g},
        {'6', a | c | d | e | f | g},
        {'7', a | b | c},
        {'8', a | b | c | d | e | f | g},
        {'9', a | b | c | d | f | g},
        {'-', g},
        {'_', d},
        {'=', d | g},
        {'A', a | b | c | e | f | g},
        {'a', a | b | c | e | f | g},
        {'b', c | d | e | f | g},
        {'C', a | d | e | f},
        {'c', d | e | g},
        {'d', b | c | d | e | g},
        {'E', a | d | e | f | g},
        {'F', a | e | f | g},
        {'H', b | c | e | f | g},
        {'h', c | e | f | g},
        {'J', b | c | d | e},
        {'L', d | e | f},
        {'n', c | e | g},
        {'o', c | d | e | g},
        {'P', a | b | e | f | g},
        {'r', e | g},
        {'t', d | e | f | g},
        {'U', b | c | d | e | f},
        {'u', c | d | e},
        {'y', b | c | d | f | g},
    };
    // The match is exact, so case matters: 'C' and 'c' have different forms, and 'B' has none
    // although 'b' does.
    for (const auto &[shown, segments] : forms) {
        if (shown == character)
            return segments;
    }
    return std::nullopt;
}

SevenSegmentDisplay::SevenSegmentDisplay(int positions, QWidget *parent)
    : QWidget(parent), positions_(positions)
{
    // Tells Qt that paintEvent covers every pixel itself, so Qt need not erase the background
    // first; the black fill there must therefore span the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SevenSegmentDisplay::setText(const std::string &text)
{
    // A text that repeats causes no repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void SevenSegmentDisplay::setLitColor(const QColor &color)
{
    lit_ = color;
    update();
}

QSize SevenSegmentDisplay::sizeHint() const
{
    return QSize(positions_ * cellWidth, cellHeight);
}

QSize SevenSegmentDisplay::minimumSizeHint() const
{
    return QSize(positions_ * cellWidth / 3, cellHeight / 3);
}

void SevenSegmentDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing as a real number spreads the remainder over the cells: 100 pixels for 7 positions
    // gives about 14.29 each, with no strip left over at the right.
    const qreal width = qreal(this->width()) / positions_;
    for (int i = 0; i < positions_; ++i) {
        const char character = i < int(text_.size()) ? text_[i] : ' ';
        paintPosition(painter, QRectF(i * width, 0, width, height()), character);
    }
}

void SevenSegmentDisplay::paintPosition(QPainter &painter, const QRectF &cell, char character) const
{
    // A digit is about half as wide as it is tall; keep that shape whatever the widget's size.
    const qreal digitHeight = std::min(cell.height() * 0.84, cell.width() * 0.8 / 0.55);
    // In a 34 by 56 cell the height limit is 47.04 and the width limit about 49.45, so the digit
    // is 47.04 high, about 25.9 wide and its segments about 6.3 thick.
    const qreal digitWidth = digitHeight * 0.55;
    const qreal thickness = digitHeight / 7.5;
    const QRectF digit(cell.center().x() - digitWidth / 2, cell.center().y() - digitHeight / 2,
                       digitWidth, digitHeight);
    const std::optional<std::uint8_t> lit = segmentsFor(character);

    // Tests for a missing form, not for a zero mask: a blank has mask 0 and goes on to draw seven
    // dim segments.
    if (!lit) {
        // No seven-segment form: show the character itself, so nothing received is hidden.
        // Bytes above 0x7F are the board's 8-bit Turkish character set.
        QString glyph = QStringLiteral("?");
        const auto byte = static_cast<unsigned char>(character);
        // The unsigned copy matters where char is signed, since bytes above 0x7F would compare as
        // negative there. Control bytes keep the question mark.
        if (byte > 0x20 && byte != 0x7F) {
            QStringDecoder decoder("windows-1254");
            glyph = decoder(QByteArray(1, character));
        }
        QFont font = painter.font();
        font.setBold(true);
        // A pixel size must be above zero, even in a tiny cell.
        font.setPixelSize(std::max(1, int(digitHeight * 0.9)));
        painter.setFont(font);
        painter.setPen(lit_);
        painter.drawText(cell, Qt::AlignCenter, glyph);
        return;
    }

    // A segment reaches half its thickness to either side of its line, so the lines are moved in
    // by that much to stay inside the digit's rectangle.
    const qreal inset = thickness / 2;
    const QPointF topLeft = digit.topLeft() + QPointF(inset, inset);
    const QPointF topRight = digit.topRight() + QPointF(-inset, inset);
    const QPointF middleLeft(topLeft.x(), digit.center().y());
    const QPointF middleRight(topRight.x(), digit.center().y());
    const QPointF bottomLeft = digit.bottomLeft() + QPointF(inset, -inset);
    const QPointF bottomRight = digit.bottomRight() + QPointF(-inset, -inset);
    const std::array<std::pair<QPointF, QPointF>, 7> lines = {{
        {topLeft, topRight},
        {topRight, middleRight},
        {middleRight, bottomRight},
        {bottomLeft, bottomRight},
        {middleLeft, bottomLeft},
        {topLeft, middleLeft},
        {middleLeft, middleRight},
    }};
    // A small gap between neighbouring segments, as on a real display.
    const qreal gap = thickness * 0.15;
    const QColor unlit = unlitColor(lit_);
    painter.setPen(Qt::NoPen);
    for (std::size_t s = 0; s < lines.size(); ++s) {
        const auto &[from, to] = lines[s];
        const QPointF unit = (to - from) / std::hypot((to - from).x(), (to - from).y());
        // Here lit is the character's bit mask and lit_ the colour.
        painter.setBrush((*lit & (1 << s)) ? lit_ : unlit);
        painter.drawPath(segment(from + unit * gap, to - unit * gap, thickness));
    }
}
