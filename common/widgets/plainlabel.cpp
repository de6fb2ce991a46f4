#include "plainlabel.h"

#include "keptpictures.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace
{

template <class Label>
Label *makeLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                 const QFont *font)
{
    auto *label = new Label(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Given before the first sizing, so that the text is laid out once, in the font it shows in.
    if (font)
        label->setFont(*font);
    label->move(at);
    label->adjustSize();
    return label;
}

// Its ground is the window's own colour, which it inherits: no pixel changes, and the label owns
// every pixel it keeps a picture of. It fills them all itself.
PlainLabel *keptOnGround(PlainLabel *label)
{
    label->setAutoFillBackground(true);
    label->setAttribute(Qt::WA_OpaquePaintEvent);
    return label;
}

} // namespace

QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at)
{
    return makeLabel<QLabel>(parent, name, caption, at, nullptr);
}

QLabel *makePlainLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                       const QFont &font)
{
    return makeLabel<QLabel>(parent, name, caption, at, &font);
}

PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at)
{
    return keptOnGround(makeLabel<PlainLabel>(parent, name, caption, at, nullptr));
}

PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                          const QFont &font)
{
    return keptOnGround(makeLabel<PlainLabel>(parent, name, caption, at, &font));
}

bool PlainLabel::drawnFromKeptLayout() const
{
    // A "&" is a mnemonic once the label has a buddy, a tab is spread to a tab stop; placed at
    // the left, at the top or in the middle, as the windows have it, in a label that is nothing
    // but its text.
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    return textFormat() == Qt::PlainText && !wordWrap() && isEnabled() && frameWidth() == 0 &&
           margin() == 0 && indent() <= 0 && pixmap().isNull() &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           !text().contains(u'&') && !text().contains(u'\t') &&
           layoutDirection() == Qt::LeftToRight &&
           (across == Qt::AlignLeft || across == Qt::AlignLeading) &&
           !(alignment() & Qt::AlignBottom);
}

bool PlainLabel::fillsPlainGround() const
{
    // What Qt fills the room with before the label draws, and nothing a style adds; the text in
    // one colour.
    const QBrush ground = palette().brush(backgroundRole());
    return autoFillBackground() && ground.style() == Qt::SolidPattern && ground.isOpaque() &&
           palette().brush(foregroundRole()).style() == Qt::SolidPattern &&
           !testAttribute(Qt::WA_StyledBackground);
}

void PlainLabel::layOut()
{
    const QString shown = text();
    if (shown == m_laidOutText && font() == m_laidOutFont)
        return;
    QString lines = shown;
    // QPainter::drawText breaks a plain text at each "\n" so.
    lines.replace(u'\n', QChar::LineSeparator);
    m_layout.setText(lines);
    m_layout.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout.setTextOption(option);
    m_layout.prepare(QTransform(), font());
    m_laidOutText = shown;
    m_laidOutFont = font();
}

void PlainLabel::drawText(QPainter &painter) const
{
    painter.setFont(font());
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QRect room = contentsRect();
    const qreal spare = room.height() - m_layout.size().height();
    const qreal top = alignment() & Qt::AlignVCenter ? room.top() + spare / 2 : room.top();
    painter.drawStaticText(QPointF(room.left(), top), m_layout);
}

void PlainLabel::paintEvent(QPaintEvent *event)
{
    const bool kept = drawnFromKeptLayout() && !text().isEmpty();
    QPainter painter(this);
    // The picture is made in the pixels of the device drawn on, so that a copy of it is what
    // drawing there would give.
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    QImage::Format format = QImage::Format_Invalid;
    if (device && device->devType() == QInternal::Image &&
        static_cast<const QImage *>(device)->depth() == 32)
        format = static_cast<const QImage *>(device)->format();
    if (!kept || !copiesKeptPictures() || !fillsPlainGround() || !engine ||
        engine->type() != QPaintEngine::Raster || format == QImage::Format_Invalid) {
        // Qt leaves the ground of a label that paints all of itself to it.
        if (testAttribute(Qt::WA_OpaquePaintEvent))
            painter.fillRect(rect(), palette().brush(backgroundRole()));
        if (kept) {
            layOut();
            drawText(painter);
        } else if (!drawnFromKeptLayout()) {
            painter.end();
            QLabel::paintEvent(event);
        }
        return;
    }
    const PictureKey key{text(),
                         font(),
                         palette().brush(foregroundRole()).color().rgba(),
                         palette().brush(backgroundRole()).color().rgba(),
                         alignment(),
                         contentsRect(),
                         size(),
                         devicePixelRatio(),
                         logicalDpiX(),
                         logicalDpiY(),
                         format};
    if (!(m_pictures.front().key == key)) {
        std::swap(m_pictures.front(), m_pictures.back());
        Picture &latest = m_pictures.front();
        if (!(latest.key == key) || latest.image.isNull()) {
            layOut();
            latest.image = QImage(size() * key.ratio, key.format);
            latest.image.setDevicePixelRatio(key.ratio);
            // Fonts in points take their size in pixels from the device's resolution.
            latest.image.setDotsPerMeterX(qRound(key.dpiX / 0.0254));
            latest.image.setDotsPerMeterY(qRound(key.dpiY / 0.0254));
            latest.image.fill(palette().brush(backgroundRole()).color());
            QPainter picture(&latest.image);
            drawText(picture);
            latest.key = key;
        }
    }
    painter.drawImage(QPoint(0, 0), m_pictures.front().image);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

QString wrapToWidth(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}
