#pragma once

#include "boardshape.h"

#include <QTimer>
#include <QWidget>

#include <array>

class SevenSegmentDisplay;

// One row of the board: its row code and a display for each of its values. It lights up for a
// moment each time a frame for it arrives, so a repeated send of the same values is still seen.
class BoardRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int flashMs = 350;

    explicit BoardRow(int row, QWidget *parent = nullptr);

    // The display of the row's value i, from 0 on the left.
    SevenSegmentDisplay *value(int i) const { return values_.at(size_t(i)); }
    bool isLit() const { return flash_.isActive(); }
    void flash();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SevenSegmentDisplay *code_ = nullptr;
    std::array<SevenSegmentDisplay *, BoardShape::valuesPerRow> values_{};
    QTimer flash_;
};
