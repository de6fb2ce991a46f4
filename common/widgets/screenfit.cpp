/*
 * Shifts a window's frame into its screen's work area, each axis on its own. An event filter owned
 * by the window does this at each show event and once more from the event queue, and lets the
 * event through. The frame's corner comes from Qt, its size from systemFrameSize().
 */
#include "screenfit.h"

#include "systemframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{

int placedStart(int start, int length, int areaStart, int areaLength)
{
    // Also keeps std::clamp's upper bound from falling below its lower one, which would be
    // undefined. In an area from 0 to 1000, a start of 900 with length 300 becomes 700.
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(QWidget *window) : QObject(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            moveInsideWorkArea(window);
            // The frame the system draws is known for certain only once the window is up.
            QMetaObject::invokeMethod(
                window, [window] { moveInsideWorkArea(window); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

QPoint positionInside(const QRect &frame, const QRect &area)
{
    return {placedStart(frame.left(), frame.width(), area.left(), area.width()),
            placedStart(frame.top(), frame.height(), area.top(), area.height())};
}

void moveInsideWorkArea(QWidget *window)
{
    const QRect frame(window->frameGeometry().topLeft(), systemFrameSize(window));
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    // The frame's centre may lie on no screen.
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QPoint position = positionInside(frame, screen->availableGeometry());
    if (position != frame.topLeft())
        window->move(position);
}

void keepInsideWorkAreaWhenShown(QWidget *window)
{
    window->installEventFilter(new ShowWatcher(window));
}
