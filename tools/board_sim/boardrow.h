#pragma once

#include <QTimer>
#include <QWidget>

class SevenSegmentDisplay;

// One row of the board: its row code and its two seven-position displays. It lights up for a
// moment each time a frame for it arrives, so a repeated send of the same values is still seen.
class BoardRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int flashMs = 350;

    explicit BoardRow(int row, QWidget *parent = nullptr);

    SevenSegmentDisplay *left() const { return left_; }
    SevenSegmentDisplay *right() const { return right_; }
    bool isLit() const { return flash_.isActive(); }
    void flash();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SevenSegmentDisplay *code_ = nullptr;
    SevenSegmentDisplay *left_ = nullptr;
    SevenSegmentDisplay *right_ = nullptr;
    QTimer flash_;
};
