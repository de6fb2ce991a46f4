/*
 * Checks the exact arithmetic behind a posted rate: text becomes a DecimalRate, a fraction of two
 * whole numbers, a RateMargin is applied to it, and rateDigits() turns the result into digits
 * rounded down or up. Two tables pair inputs with the expected fractions and digits. The last slot
 * takes the arithmetic past the range of qint64, where it has to throw and not wrap.
 */
#include "decimalrate.h"
#include "raterules.h"

#include <QTest>

// Rates and margins as a shop's sheet computes them by hand, rounded as a board posts them.
class tst_DecimalRate : public QObject
{
    Q_OBJECT

private slots:
    void parsed_data();
    void parsed();
    void rounded_data();
    void rounded();
    void overflowRefused();
};

// The comma column is the leave to read a comma as the decimal mark; a point is read with or
// without it.
void tst_DecimalRate::parsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<qint64>("numerator"); // 0 with denominator 0: no number
    QTest::addColumn<qint64>("denominator");
    // 341250/10000 is reduced by 1250 to 273/8, and the outer blanks are ignored. Numerator and
    // denominator are compared one by one, so lowest terms are part of what is tested.
    QTest::newRow("point") << " 34.1250 " << false << qint64(273) << qint64(8);
    QTest::newRow("whole") << "100" << false << qint64(100) << qint64(1);
    // The sign goes with the numerator; the denominator stays positive.
    QTest::newRow("signed comma") << "-0,5" << true << qint64(-1) << qint64(2);
    QTest::newRow("plus") << "+0.25" << true << qint64(1) << qint64(4);
    QTest::newRow("leading point") << ".5" << false << qint64(1) << qint64(2);
    QTest::newRow("comma without leave") << "0,5" << false << qint64(0) << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0) << qint64(0);
    // With both marks present the text is refused, even with leave for the comma, and not guessed
    // to be 1234.5.
    QTest::newRow("thousands and decimal") << "1,234.5" << true << qint64(0) << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0) << qint64(0);
    QTest::newRow("sign alone") << "-" << true << qint64(0) << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0) << qint64(0);
    QTest::newRow("inner blank") << "1 234" << false << qint64(0) << qint64(0);
    // 21 digits go beyond qint64, which ends near 9.2 · 10^18; parsing answers with no value here,
    // not with an exception.
    QTest::newRow("more digits than fit")
        << "123456789012345678901" << false << qint64(0) << qint64(0);
}

void tst_DecimalRate::parsed()
{
    QFETCH(QString, text);
    QFETCH(bool, comma);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    const std::optional<DecimalRate> rate = parseDecimal(text, comma);
    QCOMPARE(rate.has_value(), denominator != 0);
    if (rate) {
        QCOMPARE(rate->numerator(), numerator);
        QCOMPARE(rate->denominator(), denominator);
    }
}

// The expected digits have no point: places says how many of them stand behind it. Down and up
// differ by one in the last place unless the value is exact there.
void tst_DecimalRate::rounded_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<int>("places");
    QTest::addColumn<QByteArray>("down");
    QTest::addColumn<QByteArray>("up");
    // 1.15 is 1.149999… in binary: floating point would post 114.
    QTest::newRow("1.15 at 2 places") << "1.15"
                                      << "1"
                                      << "" << 2 << QByteArray("115") << QByteArray("115");
    QTest::newRow("cut at 4 places") << "34.12345"
                                     << "1"
                                     << "" << 4 << QByteArray("341234") << QByteArray("341235");
    // 0.2171 · 10^4 is 2171, padded to one digit more than the places so that a zero stands before
    // the point.
    QTest::newRow("below 1 keeps a zero") << "0.2171"
                                          << "1"
                                          << "" << 4 << QByteArray("02171") << QByteArray("02171");
    QTest::newRow("0 places") << "0.05"
                              << "1"
                              << "" << 0 << QByteArray("0") << QByteArray("1");
    QTest::newRow("whole at 0 places") << "12"
                                       << "1"
                                       << "" << 0 << QByteArray("12") << QByteArray("12");
    QTest::newRow("more places than given")
        << "3.5"
        << "1"
        << "" << 6 << QByteArray("3500000") << QByteArray("3500000");
    // 34.5678 · 0.995 = 34.394961
    QTest::newRow("percent off") << "34.5678"
                                 << "1"
                                 << "-0,5%" << 2 << QByteArray("3439") << QByteArray("3440");
    // 34.5678 · 1.0025 = 34.6542195
    QTest::newRow("percent on") << "34.5678"
                                << "1"
                                << "+0.25%" << 2 << QByteArray("3465") << QByteArray("3466");
    // 34.5678 + 0.05 = 34.6178
    QTest::newRow("amount on") << "34.5678"
                               << "1"
                               << "+0,05" << 3 << QByteArray("34617") << QByteArray("34618");
    // 0.1 + 0.2 is 0.30000000000000004 in binary: floating point would round it up to 0.4.
    QTest::newRow("0.1 and 0.2") << "0.1"
                                 << "1"
                                 << "0,2" << 1 << QByteArray("03") << QByteArray("03");
    // 21.7123 / 100 = 0.217123
    QTest::newRow("per 100 units") << "21.7123"
                                   << "100"
                                   << "" << 4 << QByteArray("02171") << QByteArray("02172");
    // 36.5 / 1.04 = 35.096153846…: the ECB's lira per dollar
    QTest::newRow("a quotient") << "36.5"
                                << "1.04"
                                << "" << 4 << QByteArray("350961") << QByteArray("350962");
    // rateDigits() sets no limit of seven digits; a value too wide for the board is refused by
    // ratesBoard().
    QTest::newRow("eight digits") << "123456.78"
                                  << "1"
                                  << "" << 2 << QByteArray("12345678") << QByteArray("12345678");
}

void tst_DecimalRate::rounded()
{
    QFETCH(QString, rate);
    QFETCH(QString, unit);
    QFETCH(QString, margin);
    QFETCH(int, places);
    QFETCH(QByteArray, down);
    QFETCH(QByteArray, up);
    RateMargin added;
    QString amount = margin;
    added.percent = amount.endsWith(u'%');
    if (added.percent)
        amount.chop(1);
    // An empty margin must not reach parseDecimal(), which gives no value for it; the amount then
    // keeps its default of zero.
    if (!amount.isEmpty())
        added.amount = *parseDecimal(amount, true);
    // The division by the unit comes first, so a fixed margin is an amount per single unit, not
    // per 100.
    const DecimalRate value = added.appliedTo(*parseDecimal(rate) / *parseDecimal(unit));
    QCOMPARE(rateDigits(value, places, Rounding::down).value_or("none"), down);
    QCOMPARE(rateDigits(value, places, Rounding::up).value_or("none"), up);
}

void tst_DecimalRate::overflowRefused()
{
    // 2^62/3 is in lowest terms, so reducing cannot bring the results below back into range: times
    // 5/7 the numerator is 5 · 2^62, and doubled it is 2^63, one more than qint64 holds.
    const DecimalRate large(qint64(1) << 62, 3);
    QVERIFY_THROWS_EXCEPTION(RateOverflow, large * DecimalRate(5, 7));
    QVERIFY_THROWS_EXCEPTION(RateOverflow, large + large);
    QVERIFY_THROWS_EXCEPTION(std::domain_error, large / DecimalRate());
    // At 6 places the value is scaled by 10^6, to about 1.5 · 10^24.
    QVERIFY_THROWS_EXCEPTION(RateOverflow, rateDigits(large, 6, Rounding::up));
    // A value below zero is answered with no digits, not with an exception.
    QCOMPARE(rateDigits(DecimalRate(-1, 100), 2, Rounding::down), std::nullopt);
}

QTEST_APPLESS_MAIN(tst_DecimalRate)
#include "tst_decimalrate.moc"
