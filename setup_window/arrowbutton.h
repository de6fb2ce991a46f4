#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <array>

// An arrow button of a spin field, a QToolButton to everything that asks (screen readers name it
// as one), that keeps the pictures the style drew of its last two looks, an active and an inactive
// window's mostly, and copies one again while nothing it shows differs from it: a window shown
// over and over draws its arrows without the style working out their bevels anew. The style draws
// each look to its end, without the fading between looks some styles animate.
class ArrowButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // All the style is told of a look.
    struct Look {
        QStyle::State state;
        QStyle::SubControls subControls;
        QStyle::SubControls activeSubControls;
        QStyleOptionToolButton::ToolButtonFeatures features;
        Qt::ArrowType arrowType = Qt::NoArrow;
        Qt::ToolButtonStyle toolButtonStyle = Qt::ToolButtonIconOnly;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QSize size;
        QSize iconSize;
        qint64 icon = 0;
        QString text;
        QFont font;
        qint64 palette = 0;
        QPalette::ColorGroup group = QPalette::Active;
        const QStyle *style = nullptr;
        qreal ratio = 1;

        bool operator==(const Look &) const = default;
    };
    struct Picture {
        Look look;
        QImage image;
    };

    // The latest first.
    std::array<Picture, 2> m_pictures;
};
