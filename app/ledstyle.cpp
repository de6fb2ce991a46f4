#include "ledstyle.h"

#include <QStyleOptionMenuItem>
#include <QWidget>

LedStyle::LedStyle(const QString &key) : QProxyStyle(key) {}

void LedStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    // The menu bar holds the keyboard focus only while it is worked with keys; the pointer
    // passing over it changes nothing.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget &&
        widget->hasFocus()) {
        QStyleOptionMenuItem reached = *item;
        reached.state |= State_Sunken;
        QProxyStyle::drawControl(element, &reached, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
