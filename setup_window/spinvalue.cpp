/*
 * Reads a spin field's text as a number, bounds numbers and vets typed text, keeping no state
 * between calls.
 */
#include "spinvalue.h"

#include "textfile.h"

#include <algorithm>

qint32 readSpinValue(QStringView text, qint32 minValue)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    const QStringView token = text.sliced(start);
    // Every form of a number is ASCII; anything else would only turn into "?" below.
    if (std::any_of(token.begin(), token.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        return minValue;
    return parseInteger(token.toLatin1()).value_or(minValue);
}

qint32 clampSpinValue(qint64 value, qint32 minValue, qint32 maxValue)
{
    // Needs minValue <= maxValue; the clamped result fits 32 bits, so 21 within 1..20 narrows to
    // 20 without loss.
    return qint32(std::clamp<qint64>(value, minValue, maxValue));
}

bool isSpinText(QStringView typed, QStringView decimalSeparator)
{
    // std::all_of below would accept an empty text.
    if (typed.isEmpty())
        return false;
    // The separator passes only alone: where it is ",", the text "1,5" is refused.
    if (typed == decimalSeparator)
        return true;
    return std::all_of(typed.begin(), typed.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; });
}
