#pragma once

#include <QProxyStyle>

// The style the program runs with, whichever it is, and one thing more: the menu-bar entry that
// Alt or the arrow keys reach is drawn highlighted, as an open menu's entry is. Fusion draws
// nothing there, which leaves a keyboard user without a clue where they are.
class LedStyle : public QProxyStyle
{
public:
    // key names the style to draw with, as QStyleFactory knows it.
    explicit LedStyle(const QString &key);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
