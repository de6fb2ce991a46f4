#include "tmaskedit.h"

#include "legacyfont.h"

#include <QPainter>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionFrame>

namespace
{

// Bytes above 0x7F reach a field only from board files, which were written on Turkish Windows.
QString displayCharacter(char byte)
{
    static QStringDecoder turkish("windows-1254");
    if (static_cast<unsigned char>(byte) < 0x80 || !turkish.isValid())
        return QString(QChar(static_cast<unsigned char>(byte)));
    return turkish(QByteArrayView(&byte, 1));
}

} // namespace

TMaskEdit::TMaskEdit(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFont(legacyFont(QStringLiteral("Fixedsys"), 20));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::red);
    setPalette(colours);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TMaskEdit::assign(QByteArrayView text)
{
    m_model.assign(text);
    update();
}

QSize TMaskEdit::sizeHint() const
{
    return {65, 23};
}

void TMaskEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    const QRect cells = rect().adjusted(3, 1, -3, -1);
    const int cellWidth = cells.width() / MaskEditModel::positions;
    painter.setPen(palette().color(QPalette::Text));
    const QByteArray &content = m_model.content();
    for (int i = 0; i < MaskEditModel::positions; ++i) {
        const QRect cell(cells.left() + i * cellWidth, cells.top(), cellWidth, cells.height());
        painter.drawText(cell, Qt::AlignCenter, displayCharacter(content[i]));
    }
}
