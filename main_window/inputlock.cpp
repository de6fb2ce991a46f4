#include "inputlock.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

namespace
{

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A press reaches the window before its widgets, and there Qt moves the focus to the widget under
// the pointer, before any widget's filter could stop it; its release and double click go with it.
bool isWindowButton(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease;
}

QWidget *widgetOfWindow(const QObject *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows)
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

} // namespace

InputLock::~InputLock()
{
    // Destroyed while engaged, the lock would otherwise leave its busy cursor set for the whole
    // application.
    release();
}

void InputLock::engage()
{
    // Override cursors stack: a second one would outlast the single restore in release.
    if (m_engaged)
        return;
    m_engaged = true;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void InputLock::release()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool InputLock::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()))
        return false;
    // Shortcuts are told to the objects that hold them, not to widgets.
    if (!watched->isWidgetType()) {
        if (watched->isWindowType() && isWindowButton(event->type())) {
            const QWidget *window = widgetOfWindow(watched);
            return window && window != m_through;
        }
        return event->type() == QEvent::Shortcut;
    }
    const auto *widget = static_cast<QWidget *>(watched);
    if (m_through && widget->window() == m_through)
        return false;
    // Taken as the focus widget's own key, a key starts no shortcut; the key then comes here.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        emit escapePressed();
    return true;
}
