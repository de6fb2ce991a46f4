#include "plainlabel.h"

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
    return makeLabel<PlainLabel>(parent, name, caption, at, nullptr);
}

PlainLabel *makeKeptLabel(QWidget *parent, const QString &name, const QString &caption, QPoint at,
                          const QFont &font)
{
    return makeLabel<PlainLabel>(parent, name, caption, at, &font);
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

void PlainLabel::paintEvent(QPaintEvent *event)
{
    if (!drawnFromKeptLayout()) {
        QLabel::paintEvent(event);
        return;
    }
    const QString shown = text();
    if (shown.isEmpty())
        return;
    if (shown != m_laidOutText || font() != m_laidOutFont) {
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
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QRect room = contentsRect();
    const qreal spare = room.height() - m_layout.size().height();
    const qreal top = alignment() & Qt::AlignVCenter ? room.top() + spare / 2 : room.top();
    painter.drawStaticText(QPointF(room.left(), top), m_layout);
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
