#pragma once

#include <QStringView>
#include <QtGlobal>

// The rules of a spin field's text, without a widget.

// The text as a whole number: blanks before it are skipped, then the integer rule's conversion
// (decimal with an optional sign, or hexadecimal). A text that does not convert reads as
// minValue. Nothing is clamped.
qint32 readSpinValue(QStringView text, qint32 minValue);

// The value moved into minValue..maxValue. Wider than the field's value, so that a step from
// either end of the 32-bit range cannot overflow.
qint32 clampSpinValue(qint64 value, qint32 minValue, qint32 maxValue);

// Whether typed text may go into a spin field: digits, "+" and "-", or the locale's decimal
// separator. Typing it may still give a text that does not convert.
bool isSpinText(QStringView typed, QStringView decimalSeparator);
