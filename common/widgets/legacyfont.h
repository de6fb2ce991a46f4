#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The board program's windows were laid out for "MS Sans Serif" and "Fixedsys". Where those are
// missing, the nearest common family takes their place at the same pixel size.
QFont legacyFont(const QString &family, int pixelSize, bool bold = false);

// The windows were laid out by their outer size on Windows; Qt sizes the client area, so a classic
// 4-pixel frame and 19-pixel caption are taken off.
constexpr QSize legacyClientSize(QSize outer)
{
    return {outer.width() - 8, outer.height() - 27};
}
