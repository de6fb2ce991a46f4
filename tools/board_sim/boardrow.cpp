#include "boardrow.h"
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
    code_->setText("0" + std::to_string(row));
    code_->setFixedSize(code_->sizeHint() * 0.7);
    left_ = new SevenSegmentDisplay(7, this);
    left_->setObjectName(name + QStringLiteral("Left"));
    right_ = new SevenSegmentDisplay(7, this);
    right_->setObjectName(name + QStringLiteral("Right"));
    for (SevenSegmentDisplay *display : {left_, right_})
        display->setText(std::string(7, ' '));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(24);
    layout->addStretch();
    layout->addWidget(code_);
    layout->addWidget(left_);
    layout->addWidget(right_);
    layout->addStretch();

    flash_.setSingleShot(true);
    flash_.setInterval(flashMs);
    connect(&flash_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BoardRow::flash()
{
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
    painter.setPen(QPen(flashBorder, 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
