/*
 * Builds a black window with a device label on top, the board rows below it and a status line at
 * the bottom, and updates it from decoded results. Frames and statistics come in by separate
 * calls: showFrame() touches only the row concerned, showStatistics() only the status line, so a
 * caller has to make both to keep the window current.
 */
#include "boardwindow.h"
#include "boardrow.h"
#include "sevensegmentdisplay.h"
#include "simreport.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

QString gapText(const char *what, const std::optional<double> &minimum,
                const std::optional<double> &median)
{
    return QStringLiteral("%1 gap min %2 ms, median %3 ms")
        .arg(QLatin1String(what), QString::fromStdString(SimReport::milliseconds(minimum)),
             QString::fromStdString(SimReport::milliseconds(median)));
}

} // namespace

BoardWindow::BoardWindow(const QString &devicePath, const QString &linkName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("boardWindow"));
    const QString where =
        linkName.isEmpty() ? devicePath : QStringLiteral("%1 as %2").arg(devicePath, linkName);
    setWindowTitle(QStringLiteral("ledboard-sim: ") + where);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::black);
    colors.setColor(QPalette::WindowText, QColor(200, 200, 200));
    setPalette(colors);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto *device = new QLabel(where, this);
    device->setObjectName(QStringLiteral("device"));
    // Plain text keeps Qt from reading markup into a path or link name.
    device->setTextFormat(Qt::PlainText);
    layout->addWidget(device);
    for (int k = 0; k < int(rows_.size()); ++k) {
        rows_[k] = new BoardRow(k, this);
        // Stretch 1 on each row, against 0 for the labels, shares spare height evenly among the
        // rows.
        layout->addWidget(rows_[k], 1);
    }
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    // Default statistics give the status line its full layout before any byte has arrived.
    showStatistics({});
}

void BoardWindow::showFrame(const DecodedFrame &frame)
{
    // The row number indexes rows_ unchecked below, so a number outside the array has to be turned
    // away here.
    if (frame.fault != FrameFault::None || frame.row < 0 || frame.row >= int(rows_.size()))
        return;
    BoardRow *row = rows_[frame.row];
    for (size_t i = 0; i < frame.values.size(); ++i)
        row->value(int(i))->setText(frame.values[i]);
    row->flash();
}

void BoardWindow::showStatistics(const LineStatistics &statistics)
{
    // Each single arg() fills the lowest marker still left, so the order of the calls must follow
    // the numbering; the last call fills %5 and %6 together.
    status_->setText(
        QStringLiteral("bytes %1   frames %2   malformed %3   skipped %4\n%5   %6")
            .arg(statistics.bytes)
            .arg(statistics.frames)
            .arg(statistics.malformed)
            .arg(statistics.skipped)
            .arg(gapText("byte", statistics.byteGapMinMs, statistics.byteGapMedianMs),
                 gapText("frame", statistics.frameGapMinMs, statistics.frameGapMedianMs)));
}
