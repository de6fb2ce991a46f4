#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

// The seven segments of a digit, bit 0 to bit 6: top, upper right, lower right, bottom, lower
// left, upper left, middle. Characters with no seven-segment form give nothing, and the display
// draws them as a glyph instead; a blank gives 0, all segments dark.
std::optional<std::uint8_t> segmentsFor(char character);

// A row of seven-segment positions, lit in one colour on black, the way an LED board shows them.
class SevenSegmentDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit SevenSegmentDisplay(int positions, QWidget *parent = nullptr);

    // One byte per position; missing positions stay dark, extra bytes are not shown.
    void setText(const std::string &text);
    std::string text() const { return text_; }
    void setLitColor(const QColor &color);
    QColor litColor() const { return lit_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPosition(QPainter &painter, const QRectF &cell, char character) const;

    int positions_;
    std::string text_;
    QColor lit_{255, 32, 16};
};
