/*
 * Keeps the system's field colour only where the digits stay readable on it, by reducing each
 * colour to a luminance and two luminances to a ratio.
 */
#include "fieldcolours.h"

#include <algorithm>
#include <cmath>

namespace
{

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter goes on top, so the order of the arguments does not matter.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool reachesContrast(double ratio, double minimum)
{
    // 3.996 rounds to 400 and reaches 4.0; 3.994 rounds to 399 and does not.
    return std::round(ratio * 100) >= std::round(minimum * 100);
}

QColor valueFieldBackground(const QColor &systemBase, const QColor &digits)
{
    if (reachesContrast(contrastRatio(systemBase, digits), valueFieldContrast))
        return systemBase;
    return Qt::white;
}
