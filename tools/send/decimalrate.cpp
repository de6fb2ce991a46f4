/*
 * Does exact arithmetic on fractions of 64-bit integers and converts them from and to decimal
 * digits. The constructor brings each result to lowest terms with a positive denominator, and the
 * operators and rateDigits count on that form. Products and sums go through checked helpers that
 * throw RateOverflow instead of wrapping round.
 */
#include "decimalrate.h"

#include <numeric>

namespace
{

qint64 checked(bool overflowed, qint64 value)
{
    if (overflowed)
        throw RateOverflow("the rate is too large to compute");
    return value;
}

qint64 times(qint64 a, qint64 b)
{
    qint64 product = 0;
    const bool overflowed = __builtin_mul_overflow(a, b, &product);
    return checked(overflowed, product);
}

qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    const bool overflowed = __builtin_add_overflow(a, b, &sum);
    return checked(overflowed, sum);
}

} // namespace

DecimalRate::DecimalRate(qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        throw std::domain_error("a rate divided by zero");
    if (denominator < 0) {
        numerator = times(numerator, -1);
        denominator = times(denominator, -1);
    }
    // For a numerator of 0 the gcd is the denominator, so zero is held as 0/1.
    const qint64 common = std::gcd(numerator, denominator);
    m_numerator = numerator / common;
    m_denominator = denominator / common;
}

DecimalRate DecimalRate::operator+(const DecimalRate &other) const
{
    // Over the least common denominator, so that the terms stay small.
    const qint64 common = std::gcd(m_denominator, other.m_denominator);
    // For 1/4 + 1/6 the gcd is 2, left is 3 and right is 2, which gives (3 + 2) / 12.
    const qint64 left = other.m_denominator / common;
    const qint64 right = m_denominator / common;
    return {plus(times(m_numerator, left), times(other.m_numerator, right)),
            times(m_denominator, left)};
}

DecimalRate DecimalRate::operator*(const DecimalRate &other) const
{
    // Cancelled crosswise first, so that only what cannot cancel is multiplied.
    const qint64 a = std::gcd(m_numerator, other.m_denominator);
    const qint64 b = std::gcd(other.m_numerator, m_denominator);
    const qint64 safeA = a == 0 ? 1 : a;
    const qint64 safeB = b == 0 ? 1 : b;
    // For 3/4 * 2/9, a is 3 and b is 2, leaving (1 * 1) / (2 * 3).
    return {times(m_numerator / safeA, other.m_numerator / safeB),
            times(m_denominator / safeB, other.m_denominator / safeA)};
}

DecimalRate DecimalRate::operator/(const DecimalRate &other) const
{
    if (other.m_numerator == 0)
        throw std::domain_error("a rate divided by zero");
    // A negative divisor puts its sign in the denominator, and the constructor moves it to the
    // numerator.
    return *this * DecimalRate(other.m_denominator, other.m_numerator);
}

std::optional<DecimalRate> parseDecimal(QStringView text, bool comma)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 numerator = 0;
    qint64 denominator = 1;
    bool point = false;
    bool digits = false;
    // "-12.50" gathers 1250 over 100 and ends as -25/2. More digits than 64 bits can hold give no
    // value, as does a text without a digit.
    try {
        for (const QChar c : text) {
            if (c >= u'0' && c <= u'9') {
                numerator = plus(times(numerator, 10), c.unicode() - u'0');
                if (point)
                    denominator = times(denominator, 10);
                digits = true;
            } else if (!point && (c == u'.' || (comma && c == u','))) {
                point = true;
            } else {
                return std::nullopt;
            }
        }
    } catch (const RateOverflow &) {
        return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    return DecimalRate(negative ? -numerator : numerator, denominator);
}

std::optional<QByteArray> rateDigits(const DecimalRate &rate, int places, Rounding rounding)
{
    if (rate.numerator() < 0)
        return std::nullopt;
    qint64 scale = 1;
    for (int i = 0; i < places; ++i)
        scale = times(scale, 10);
    const DecimalRate scaled = rate * DecimalRate(scale, 1);
    qint64 whole = scaled.numerator() / scaled.denominator();
    // The division has cut the fraction off, so 41.237 with 2 places gives 4123, or 4124 when
    // rounding up.
    if (rounding == Rounding::up && scaled.numerator() % scaled.denominator() != 0)
        whole = plus(whole, 1);
    // The padding keeps at least one digit before the decimal places: 0.05 with 2 places gives
    // "005".
    return QByteArray::number(whole).rightJustified(places + 1, '0');
}
