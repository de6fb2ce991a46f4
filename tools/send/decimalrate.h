#pragma once

#include <QByteArray>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

// An exact rate: a fraction of whole numbers, so that a rate read as decimal digits is never
// off by a binary fraction (1.15 stays 115/100) and a quotient of two rates rounds as it truly
// lies. Always in lowest terms, the denominator above zero.
class DecimalRate
{
public:
    DecimalRate() = default;
    // Throws RateOverflow when the fraction cannot be held.
    DecimalRate(qint64 numerator, qint64 denominator);

    qint64 numerator() const { return m_numerator; }
    qint64 denominator() const { return m_denominator; }

    // Each throws RateOverflow for a result too large to hold, and std::domain_error for a
    // division by zero.
    DecimalRate operator+(const DecimalRate &other) const;
    DecimalRate operator*(const DecimalRate &other) const;
    DecimalRate operator/(const DecimalRate &other) const;

    bool operator==(const DecimalRate &other) const = default;

private:
    qint64 m_numerator = 0;
    qint64 m_denominator = 1;
};

// A rate too large for the arithmetic; no board shows one.
class RateOverflow : public std::overflow_error
{
public:
    using std::overflow_error::overflow_error;
};

// Decimal digits with an optional sign and one decimal mark: "." and, where comma is true, ",".
// Blanks around it are dropped. Nothing for any other text, an empty one among them.
std::optional<DecimalRate> parseDecimal(QStringView text, bool comma = false);

enum class Rounding { down, up };

// The digits a board shows of a rate at the places after the decimal point: the rate times
// 10^places rounded down or up to a whole number, written with at least places + 1 digits, so
// that a rate below 1 keeps one zero before the point as a sheet shows it (0.2171 at 4 places
// is "02171"). Nothing for a rate below zero. Throws RateOverflow.
std::optional<QByteArray> rateDigits(const DecimalRate &rate, int places, Rounding rounding);
