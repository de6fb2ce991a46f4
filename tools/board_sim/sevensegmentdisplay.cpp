#include "sevensegmentdisplay.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>

#include <array>
#include <cmath>

namespace
{

constexpr std::uint8_t a = 1 << 0, b = 1 << 1, c = 1 << 2, d = 1 << 3, e = 1 << 4, f = 1 << 5,
                       g = 1 << 6;

// Cell size at the size hint; the display scales with its widget.
constexpr int cellWidth = 30;
constexpr int cellHeight = 52;

// Unlit segments glow faintly, as on a real board, so the digit positions can be seen.
QColor unlitColor(const QColor &lit)
{
    return QColor(lit.red() / 7, lit.green() / 7, lit.blue() / 7);
}

// The segment polygon along a line from `from` to `to`, with pointed ends.
QPainterPath segment(QPointF from, QPointF to, qreal thickness)
{
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    const qreal half = thickness / 2;
    QPainterPath path;
    path.moveTo(from);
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
    switch (character) {
    case ' ':
        return 0;
    case '0':
        return a | b | c | d | e | f;
    case '1':
        return b | c;
    case '2':
        return a | b | d | e | g;
    case '3':
        return a | b | c | d | g;
    case '4':
        return b | c | f | g;
    case '5':
        return a | c | d | f | g;
    case '6':
        return a | c | d | e | f | g;
    case '7':
        return a | b | c;
    case '8':
        return a | b | c | d | e | f | g;
    case '9':
        return a | b | c | d | f | g;
    case '-':
        return g;
    case '_':
        return d;
    case '=':
        return d | g;
    case 'A':
    case 'a':
        return a | b | c | e | f | g;
    case 'B':
    case 'b':
        return c | d | e | f | g;
    case 'C':
        return a | d | e | f;
    case 'c':
        return d | e | g;
    case 'D':
    case 'd':
        return b | c | d | e | g;
    case 'E':
    case 'e':
        return a | d | e | f | g;
    case 'F':
    case 'f':
        return a | e | f | g;
    case 'H':
        return b | c | e | f | g;
    case 'h':
        return c | e | f | g;
    case 'J':
    case 'j':
        return b | c | d | e;
    case 'L':
    case 'l':
        return d | e | f;
    case 'n':
        return c | e | g;
    case 'o':
        return c | d | e | g;
    case 'P':
    case 'p':
        return a | b | e | f | g;
    case 'r':
        return e | g;
    case 't':
        return d | e | f | g;
    case 'U':
        return b | c | d | e | f;
    case 'u':
        return c | d | e;
    case 'y':
        return b | c | d | f | g;
    default:
        return std::nullopt;
    }
}

SevenSegmentDisplay::SevenSegmentDisplay(int positions, QWidget *parent)
    : QWidget(parent), positions_(positions)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SevenSegmentDisplay::setText(const std::string &text)
{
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
    const qreal width = qreal(this->width()) / positions_;
    for (int i = 0; i < positions_; ++i) {
        const char character = i < int(text_.size()) ? text_[i] : ' ';
        paintPosition(painter, QRectF(i * width, 0, width, height()), character);
    }
}

void SevenSegmentDisplay::paintPosition(QPainter &painter, const QRectF &cell, char character) const
{
    // A digit is about half as wide as it is tall; keep that shape whatever the widget's size.
    const qreal digitHeight = std::min(cell.height() * 0.84, cell.width() * 0.8 * 2);
    const qreal digitWidth = digitHeight / 2;
    const qreal thickness = digitHeight / 9;
    const QRectF digit(cell.center().x() - digitWidth / 2, cell.center().y() - digitHeight / 2,
                       digitWidth, digitHeight);
    const std::optional<std::uint8_t> lit = segmentsFor(character);

    if (!lit) {
        // No seven-segment form: show the character itself, so nothing received is hidden.
        // Bytes above 0x7F are the board's 8-bit Turkish character set.
        QString glyph = QStringLiteral("?");
        const auto byte = static_cast<unsigned char>(character);
        if (byte > 0x20 && byte != 0x7F) {
            QStringDecoder decoder("windows-1254");
            glyph = decoder(QByteArray(1, character));
        }
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(std::max(1, int(digitHeight * 0.9)));
        painter.setFont(font);
        painter.setPen(lit_);
        painter.drawText(cell, Qt::AlignCenter, glyph);
        return;
    }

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
        painter.setBrush((*lit & (1 << s)) ? lit_ : unlit);
        painter.drawPath(segment(from + unit * gap, to - unit * gap, thickness));
    }
}
