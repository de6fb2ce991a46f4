/*
 * Lays out a row code and its values as seven-segment displays, centred between two stretches, and
 * paints the background behind them. The lit state is just the running single-shot timer: flash()
 * starts it, paintEvent() reads it, and its timeout requests the repaint to black.
 */
#include "boardrow.h"
#include "framedecoder.h"
#include "sevensegmentdisplay.h"

#include <QHBoxLayout>
#include <QPainter>

namespace
{

const QColor codeColor(255, 160, 0);
const QColor flashBackground(40, 10, 0);
const QColor flashBorder(255, 120, 0);

} // namespace

BoardRow::BoardRow(int row, QWidget *parent) : QWidget(parent)
{
    const QString name = QStringLiteral("row%1").arg(row);
    setObjectName(name);
    code_ = new SevenSegmentDisplay(2, this);
    code_->setObjectName(name + QStringLiteral("Code"));
    code_->setLitColor(codeColor);
    code_->setText(rowCode(row));
    code_->setFixedSize(code_->sizeHint() * 0.7);
    for (size_t i = 0; i < values_.size(); ++i) {
        values_[i] = new SevenSegmentDisplay(BoardShape::positionsPerValue, this);
        values_[i]->setObjectName(name + QStringLiteral("Value%1").arg(i));
        values_[i]->setText(std::string(BoardShape::positionsPerValue, ' '));
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(24);
    layout->addStretch();
    layout->addWidget(code_);
    for (SevenSegmentDisplay *display : values_)
        layout->addWidget(display);
    layout->addStretch();

    flash_.setSingleShot(true);
    flash_.setInterval(flashMs);
    connect(&flash_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BoardRow::flash()
{
    // Starting a running timer begins its interval again, so frames less than 350 ms apart keep
    // the row lit without a break.
    flash_.start();
    update();
}

void BoardRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!isLit()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.fillRect(rect(), flashBackground);
    // A pen 2 wide reaches 1 to each side of its path, so the rectangle is inset by 1 to keep the
    // border inside the widget.
    painter.setPen(QPen(flashBorder, 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
