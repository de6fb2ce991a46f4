#pragma once

#include <QFont>
#include <QString>

// The board program's windows were laid out for "MS Sans Serif" and "Fixedsys". Where those are
// missing, the nearest common family takes their place at the same pixel size.
QFont legacyFont(const QString &family, int pixelSize, bool bold = false);
