/*
 * Takes a rules table from text to board digits. readRateRules() parses it, checkRuleNames() holds
 * its row names against the board's names, and ratesBoard() works out the values from a Bulletin
 * and lays them over the texts given to it. Faults of the table come as TableRefused with the
 * line, those found against the bulletin as BulletinRefused with the board row. The Bulletin is
 * put together by hand, so reading the banks' XML plays no part.
 */
#include "boardtable.h"
#include "raterules.h"

#include <QTest>

// The rules table a shop keeps, and the board it makes of a bulletin: the digits here are
// computed by hand from the rates, margins and places.
class tst_RateRules : public QObject
{
    Q_OBJECT

private slots:
    void read();
    void refusedRules_data();
    void refusedRules();
    void names();
    void board();
    void refusedBoard_data();
    void refusedBoard();
};

namespace
{

DecimalRate rate(const char *text)
{
    return *parseDecimal(QString::fromLatin1(text));
}

Bulletin centralBank()
{
    // The bank is left at its default, and the messages expected further down call this the
    // central bank's bulletin.
    Bulletin bulletin;
    bulletin.date = QDate(2026, 12, 31);
    bulletin.number = QStringLiteral("2026/252");
    bulletin.rates["USD"] = {{"ForexBuying", rate("34.1234")},
                             {"ForexSelling", rate("34.2850")},
                             {"BanknoteBuying", rate("34.0995")},
                             {"BanknoteSelling", rate("34.3364")}};
    // Per unit already: 100 yen for 21.7123 lira.
    bulletin.rates["JPY"] = {{"ForexBuying", rate("0.217123")}, {"BanknoteBuying", std::nullopt}};
    bulletin.rates["KWD"] = {{"ForexSelling", rate("112345.6789")}};
    return bulletin;
}

// A value's text has a fixed width, so an empty one is blanks and not an empty array.
QByteArray blank()
{
    return QByteArray(BoardShape::positionsPerValue, ' ');
}

BoardValueTexts blankBoard()
{
    BoardValueTexts texts;
    texts.fill(blank());
    return texts;
}

} // namespace

void tst_RateRules::read()
{
    // A header, ";" with a quoted margin, an empty margin, a row left out in short and in full.
    const RateRules rules =
        readRateRules("Ad;Kod;Sol;Sağ;Sol marj;Sağ marj;Basamak\r\n"
                      "DOLAR; USD ;BanknoteBuying;BanknoteSelling;-0,5%;\"+0,25%\";2\r\n"
                      "\r\n"
                      "ALTIN;-\r\n"
                      "EURO;EUR;rate;rate;;+0.05;4\r\n"
                      "GUMUS;-;;;;;\r\n");
    QCOMPARE(rules.size(), 4);
    QCOMPARE(rules[0].line, 2);
    QCOMPARE(rules[0].name, "DOLAR");
    QCOMPARE(rules[0].code, "USD");
    QCOMPARE(rules[0].leftValue, "BanknoteBuying");
    QCOMPARE(rules[0].rightValue, "BanknoteSelling");
    // A percent margin keeps the number as written, -1/2 for -0,5%, with the flag beside it; the
    // hundredth is taken when it is applied.
    QCOMPARE(rules[0].leftMargin.amount, DecimalRate(-1, 2));
    QVERIFY(rules[0].leftMargin.percent);
    QCOMPARE(rules[0].rightMargin.amount, DecimalRate(1, 4));
    QCOMPARE(rules[0].places, 2);
    QCOMPARE(rules[1].line, 4);
    // An empty code marks a row that is left out; the "-" itself is not kept.
    QCOMPARE(rules[1].code, "");
    QCOMPARE(rules[2].leftMargin.amount, DecimalRate());
    QCOMPARE(rules[2].rightMargin.amount, DecimalRate(1, 20));
    QVERIFY(!rules[2].rightMargin.percent);
    QCOMPARE(rules[2].places, 4);
    QCOMPARE(rules[3].name, "GUMUS");
    QCOMPARE(rules[3].code, "");

    // No header: the first line's code is one; a tab separates as in a table.
    const RateRules tabbed = readRateRules("DOLAR\tUSD\tForexBuying\tForexSelling\t\t\t0\n");
    QCOMPARE(tabbed.size(), 1);
    QCOMPARE(tabbed[0].places, 0);
}

void tst_RateRules::refusedRules_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("message");
    QTest::newRow("lower-case code")
        << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;;;2\nEURO;eur;rate;rate;;;2\n")
        << "line 2, cell 2: \"eur\" is not a currency code of three capital letters, nor \"-\"";
    // Value names are compared with their case: ForexBuying would be taken.
    QTest::newRow("unknown value")
        << QByteArray("DOLAR;USD;Forexbuying;ForexSelling;;;2\n")
        << "line 1, cell 3: \"Forexbuying\" is not a value of a bulletin (ForexBuying, "
           "ForexSelling, BanknoteBuying, BanknoteSelling, CrossRateUSD, CrossRateOther, rate)";
    QTest::newRow("margin of letters")
        << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;-0,5;yarım;2\n")
        << "line 1, cell 6: \"yarım\" is not a margin such as -0,5%, +0.25% or +0,05";
    QTest::newRow("percent twice") << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;1%%;;2\n")
                                   << "line 1, cell 5: \"1%%\" is not a margin such as -0,5%, "
                                      "+0.25% or +0,05";
    QTest::newRow("seven places") << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;;;7\n")
                                  << "line 1, cell 7: \"7\" is not a number of places from 0 to 6";
    // An empty margin means none, but the places have no default and must be given.
    QTest::newRow("no places") << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;;;\n")
                               << "line 1, cell 7: \"\" is not a number of places from 0 to 6";
    // A margin "-0,5%" unquoted in a ","-table splits into two cells.
    QTest::newRow("comma margin unquoted")
        << QByteArray("DOLAR,USD,ForexBuying,ForexSelling,-0,5%,,2\n")
        << "line 1: 8 cells; a rule is the row's name, the currency code, the left and right "
           "values, their margins and the places (a \"-\" row may stop after its code)";
    // The board has ten rows; the refusal names the first line beyond them.
    QTest::newRow("eleven rows") << QByteArray("1;-\n2;-\n3;-\n4;-\n5;-\n6;-\n7;-\n8;-\n9;-\n10;-"
                                               "\n11;-\n")
                                 << "line 11: more than 10 rows";
    QTest::newRow("open quote") << QByteArray("\"DOLAR;-\n")
                                << "line 1, cell 1: the quote is not closed";
}

void tst_RateRules::refusedRules()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, message);
    try {
        readRateRules(rules);
        QFAIL("the rules were taken");
    } catch (const TableRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

void tst_RateRules::names()
{
    const RateRules rules = readRateRules("DOLAR;USD;ForexBuying;ForexSelling;;;2\n;-\nALTIN;-\n");
    // Names are matched by position, with outer blanks ignored. Row 2 has no name in the rules and
    // so accepts EURO, and the fourth name has no rule to be held against.
    checkRuleNames(rules, {" DOLAR", "EURO", "ALTIN", "1"});
    try {
        checkRuleNames(rules, {"DOLAR", "EURO", "Altın"});
        QFAIL("a row of another name was taken");
    } catch (const TableRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()),
                 "line 3: the table names row 3 \"ALTIN\", isimler.txt names it \"Altın\"");
    }
}

void tst_RateRules::board()
{
    const RateRules rules =
        readRateRules("DOLAR;USD;BanknoteBuying;BanknoteSelling;-0,5%;+0,25%;2\n"
                      "ALTIN;-\n"
                      "YEN;JPY;ForexBuying;ForexBuying;;+0,0001;4\n"
                      "DOVIZ;USD;ForexBuying;ForexSelling;-0,05;+0.05;0\n");
    // What the board shows already. ratesBoard() has to replace row 1's 9999 and leave alone row
    // 2, which the rules skip with "-", and row 10, which they do not reach.
    BoardValueTexts kept = blankBoard();
    kept[BoardShape::valueIndex(1, 0)] = "   2850";
    kept[BoardShape::valueIndex(1, 1)] = "   2910";
    kept[BoardShape::valueIndex(0, 0)] = "   9999";
    kept[BoardShape::valueIndex(9, 1)] = "     42";
    BoardValueTexts expected = kept;
    // 34.0995 · 0.995 = 33.9290025, down at 2 places; 34.3364 · 1.0025 = 34.422241, up.
    expected[BoardShape::valueIndex(0, 0)] = "   3392";
    // 34.422241 becomes 34.43: left values are rounded down and right values up, whichever names
    // the rule gives.
    expected[BoardShape::valueIndex(0, 1)] = "   3443";
    // 0.217123 down at 4; 0.217123 + 0.0001 = 0.217223 up.
    expected[BoardShape::valueIndex(2, 0)] = "  02171";
    // 0.217223 up at 4 places is 02173, with the zero before the point as a digit of its own,
    // right-aligned in seven positions.
    expected[BoardShape::valueIndex(2, 1)] = "  02173";
    // 34.1234 − 0.05 = 34.0734 down at 0; 34.2850 + 0.05 = 34.335 up.
    expected[BoardShape::valueIndex(3, 0)] = "     34";
    // At 0 places any fraction lifts the right value, here 34.335 to 35.
    expected[BoardShape::valueIndex(3, 1)] = "     35";
    QCOMPARE(ratesBoard(rules, centralBank(), kept), expected);
}

// The rules here have to get through readRateRules(), so that the refusal is the one ratesBoard()
// makes with the bulletin at hand. The messages count board rows from 1.
void tst_RateRules::refusedBoard_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing currency")
        << QByteArray("DOLAR;USD;ForexBuying;ForexSelling;;;2\nSTERLIN;GBP;ForexBuying;"
                      "ForexSelling;;;2\n")
        << "row 2 (STERLIN): the central bank's bulletin 2026/252 of 31.12.2026 gives no GBP";
    // A rule without a name leaves out the bracketed name. JPY has BanknoteBuying with no value,
    // unlike ForexSelling in the next row, which is absent altogether.
    QTest::newRow("empty value")
        << QByteArray(";JPY;ForexBuying;BanknoteBuying;;;2\n")
        << "row 1: the JPY BanknoteBuying is empty in the central bank's bulletin 2026/252 of "
           "31.12.2026";
    QTest::newRow("value the currency lacks")
        << QByteArray("YEN;JPY;ForexBuying;ForexSelling;;;2\n")
        << "row 1 (YEN): the central bank's bulletin 2026/252 of 31.12.2026 gives no JPY "
           "ForexSelling";
    // The rules table accepts rate as a name, since the ECB's bulletins have it; that it does not
    // fit this bank shows only against the bulletin.
    QTest::newRow("the other bank's value")
        << QByteArray("DOLAR;USD;rate;rate;;;2\n")
        << "row 1 (DOLAR): the central bank's bulletin 2026/252 of 31.12.2026 gives no rate; its "
           "values are ForexBuying, ForexSelling, BanknoteBuying, BanknoteSelling, "
           "CrossRateUSD, CrossRateOther";
    // The left value is the one reported: 112345.6789 down at 3 places is 112345678, wider than a
    // value's seven positions.
    QTest::newRow("eight digits")
        << QByteArray("DINAR;KWD;ForexSelling;ForexSelling;;;3\n")
        << "row 1 (DINAR): the KWD ForexSelling with its margin is 112345678 at 3 places, more "
           "than 7 digits";
    // 0.217123 - 1 is below zero, for which rateDigits() gives no digits.
    QTest::newRow("below zero")
        << QByteArray("YEN;JPY;ForexBuying;ForexBuying;-1;;2\n")
        << "row 1 (YEN): the JPY ForexBuying with its margin is no value a board shows";
}

void tst_RateRules::refusedBoard()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, message);
    try {
        ratesBoard(readRateRules(rules), centralBank(), blankBoard());
        QFAIL("the board was made");
    } catch (const BulletinRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

QTEST_APPLESS_MAIN(tst_RateRules)
#include "tst_raterules.moc"
