#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window's frame goes so that it lies within area (a screen's work area, the taskbar
// left out), keeping its size: where it lies there already, where it is; otherwise moved by as
// little as it takes. A frame wider or taller than the area starts at the area's left or top
// edge, so that its title bar and left edge stay on the screen.
QPoint positionInside(const QRect &frame, const QRect &area);

// Moves a top-level window inside the work area of its screen, as positionInside() places it.
// The fixed positions of the windows assume 96 DPI; at a larger scale the same position can put
// the window's lower part beyond the screen's edge.
void moveInsideWorkArea(QWidget *window);

// Moves the window inside the work area each time it is shown.
void keepInsideWorkAreaWhenShown(QWidget *window);
