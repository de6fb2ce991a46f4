#include "arrowbutton.h"

#include "keptpictures.h"

#include <QPaintEngine>
#include <QPainter>

#include <utility>

void ArrowButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QPainter painter(this);
    // A copy of pixels is what drawing gives only where the pixels are Qt's own.
    if (!copiesKeptPictures() || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster) {
        painter.end();
        QToolButton::paintEvent(event);
        return;
    }
    const Look look{option.state,
                    option.subControls,
                    option.activeSubControls,
                    option.features,
                    option.arrowType,
                    option.toolButtonStyle,
                    option.direction,
                    size(),
                    option.iconSize,
                    option.icon.cacheKey(),
                    option.text,
                    option.font,
                    option.palette.cacheKey(),
                    option.palette.currentColorGroup(),
                    style(),
                    devicePixelRatio()};
    if (!(m_pictures.front().look == look)) {
        std::swap(m_pictures.front(), m_pictures.back());
        Picture &latest = m_pictures.front();
        if (!(latest.look == look) || latest.image.isNull()) {
            latest.image = QImage(size() * look.ratio, QImage::Format_ARGB32_Premultiplied);
            latest.image.setDevicePixelRatio(look.ratio);
            latest.image.fill(Qt::transparent);
            // Begun as a painter on the button is: its font, its colours.
            QPainter picture(&latest.image);
            picture.setFont(font());
            picture.setPen(QPen(palette().brush(foregroundRole()), 1));
            picture.setBackground(palette().brush(backgroundRole()));
            // No style object: nothing to animate, the look drawn as it ends.
            option.styleObject = nullptr;
            style()->drawComplexControl(QStyle::CC_ToolButton, &option, &picture, this);
            latest.look = look;
        }
    }
    painter.drawImage(QPoint(0, 0), m_pictures.front().image);
}
