#pragma once

#include "framedecoder.h"

#include <QWidget>

#include <array>

class BoardRow;
class QLabel;

// The simulated LED board: ten rows as the board shows them, and a status line with what the
// line has carried so far.
class BoardWindow : public QWidget
{
    Q_OBJECT

public:
    // linkName may be empty when no port name was linked.
    BoardWindow(const QString &devicePath, const QString &linkName, QWidget *parent = nullptr);

    // A good frame sets its row and lights it; a faulty one changes no row (the status line
    // counts it).
    void showFrame(const DecodedFrame &frame);
    void showStatistics(const LineStatistics &statistics);

    BoardRow *row(int k) const { return rows_.at(k); }
    QLabel *statusLine() const { return status_; }

private:
    std::array<BoardRow *, BoardShape::rows> rows_{};
    QLabel *status_ = nullptr;
};
