#pragma once

#include <QColor>

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21 (black
// and white).
double contrastRatio(const QColor &a, const QColor &b);

// Whether a ratio reaches the minimum as contrast ratios are quoted, to two decimals.
bool reachesContrast(double ratio, double minimum);

// The digits of a value field are red, and need at least 4:1 against the field.
inline constexpr double valueFieldContrast = 4.0;

// The field's background: the system's colour for edit fields where the digits keep their
// contrast on it, white otherwise (a dark theme), which is the best red can have.
QColor valueFieldBackground(const QColor &systemBase, const QColor &digits);
