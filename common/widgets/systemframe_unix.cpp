#include "systemframe.h"

#include <QWidget>

QSize systemFrameSize(const QWidget *window)
{
    // The window manager tells Qt its frame.
    return window->frameGeometry().size();
}
