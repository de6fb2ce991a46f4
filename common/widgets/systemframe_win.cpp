/*
 * Takes, for width and height separately, the larger of Qt's frame and the window rectangle
 * Windows reports, divided by the pixel ratio.
 */
#include "systemframe.h"

#include <QWidget>

#include <cmath>

#include <windows.h>

QSize systemFrameSize(const QWidget *window)
{
    const QSize qtFrame = window->frameGeometry().size();
    RECT drawn{};
    // winId() would create a native window where none exists yet.
    if (!window->testAttribute(Qt::WA_WState_Created) ||
        !GetWindowRect(reinterpret_cast<HWND>(window->winId()), &drawn))
        return qtFrame;
    const qreal ratio = window->devicePixelRatioF();
    const QSize system(int(std::ceil((drawn.right - drawn.left) / ratio)),
                       int(std::ceil((drawn.bottom - drawn.top) / ratio)));
    return qtFrame.expandedTo(system);
}
