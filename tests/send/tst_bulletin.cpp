/*
 * Builds daily files of both banks as byte strings, hands them to readBulletin() and compares the
 * Bulletin that comes back, or the exact text of the BulletinRefused it throws. The builder
 * functions supply the wrapping, so a test states just the attributes and values it is about. The
 * slots share no state, and checkBulletinAge() gets its day as an argument, so the clock plays no
 * part.
 */
#include "bulletin.h"

#include <QTest>

// The two banks' daily files as they publish them, written here from their structure, and what
// is refused of files that are neither.
class tst_Bulletin : public QObject
{
    Q_OBJECT

private slots:
    void centralBank();
    void ecb();
    void refused_data();
    void refused();
    void age_data();
    void age();
};

namespace
{

// A central bank bulletin with a stylesheet instruction and the extra attributes it carries.
QByteArray centralBankBulletin(const QByteArray &currencies,
                               const QByteArray &root = "Tarih=\"31.12.2026\" "
                                                        "Date=\"12/31/2026\" "
                                                        "Bulten_No=\"2026/252\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<?xml-stylesheet type=\"text/xsl\" href=\"isokur.xsl\"?>\r\n"
           "<Tarih_Date " +
           root + ">\r\n" + currencies + "</Tarih_Date>\r\n";
}

QByteArray currency(const QByteArray &code, const QByteArray &unit, const QByteArray &forexBuying,
                    const QByteArray &forexSelling, const QByteArray &banknoteBuying,
                    const QByteArray &banknoteSelling)
{
    // The code goes into both Kod and CurrencyCode. Values are pasted in as given, so an empty
    // argument makes an empty element; the cross rates are empty too, once as a self-closing tag
    // and once as a pair.
    return "<Currency CrossOrder=\"0\" Kod=\"" + code + "\" CurrencyCode=\"" + code +
           "\">\r\n"
           "\t<Unit>" +
           unit + "</Unit>\r\n\t<Isim>ADI</Isim>\r\n\t<CurrencyName>NAME</CurrencyName>\r\n" +
           "\t<ForexBuying>" + forexBuying + "</ForexBuying>\r\n\t<ForexSelling>" + forexSelling +
           "</ForexSelling>\r\n\t<BanknoteBuying>" + banknoteBuying +
           "</BanknoteBuying>\r\n\t<BanknoteSelling>" + banknoteSelling +
           "</BanknoteSelling>\r\n\t<CrossRateUSD/>\r\n\t<CrossRateOther></CrossRateOther>\r\n"
           "</Currency>\r\n";
}

QByteArray ecbRates(const QByteArray &rates, const QByteArray &time = "2026-12-31")
{
    // The rates land inside the Cube that carries the time. The time stands in single quotes, and
    // the "ECB without time" row removes that exact text, so the quotes and the default date have
    // to stay in step with it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "\t<gesmes:subject>Reference rates</gesmes:subject>\n"
           "\t<gesmes:Sender>\n\t\t<gesmes:name>European Central Bank</gesmes:name>\n"
           "\t</gesmes:Sender>\n\t<Cube>\n\t\t<Cube time='" +
           time + "'>\n" + rates + "\t\t</Cube>\n\t</Cube>\n</gesmes:Envelope>\n";
}

// A missing currency, a missing name and a name with an empty value all come out as std::nullopt
// here; telling them apart takes contains() on the rates.
std::optional<DecimalRate> value(const Bulletin &bulletin, const QString &code, const QString &name)
{
    return bulletin.rates.value(code).value(name);
}

// The text has to be a number parseDecimal() accepts, because the optional is dereferenced
// unchecked.
DecimalRate rate(const char *text)
{
    return *parseDecimal(QString::fromLatin1(text));
}

} // namespace

void tst_Bulletin::centralBank()
{
    const Bulletin bulletin = readBulletin(centralBankBulletin(
        currency("USD", "1", "34.1234", "34.2850", "34.0995", "34.3364") +
        currency("JPY", "100", "21.7123", "21.8564", "21.5700", "22.0000") +
        // Rates the bank gives only for transfers leave the banknote values empty.
        currency("KRW", "100", "2.3456", "2.3789", "", "")));
    QCOMPARE(bulletin.bank, Bulletin::Bank::centralBank);
    QCOMPARE(bulletin.date, QDate(2026, 12, 31));
    QCOMPARE(bulletin.number, "2026/252");
    QCOMPARE(bulletin.description(), "the central bank's bulletin 2026/252 of 31.12.2026");
    QCOMPARE(value(bulletin, "USD", "ForexBuying"), rate("34.1234"));
    QCOMPARE(value(bulletin, "USD", "BanknoteSelling"), rate("34.3364"));
    // Rates are held per single unit: 21.8564 lira for 100 yen, divided by the Unit, is 0.218564.
    QCOMPARE(value(bulletin, "JPY", "ForexSelling"), rate("0.218564"));
    QCOMPARE(value(bulletin, "KRW", "BanknoteBuying"), std::nullopt);
    // The name is kept though its value is empty, which tells an empty value from one the bulletin
    // does not have.
    QVERIFY(bulletin.rates.value("KRW").contains("BanknoteBuying"));
    QCOMPARE(value(bulletin, "KRW", "ForexBuying"), rate("0.023456"));
    QCOMPARE(value(bulletin, "USD", "CrossRateUSD"), std::nullopt);
    QCOMPARE(bulletin.rates.size(), 3);

    // Kod stands for a missing CurrencyCode; a date in Date alone is read as a month first.
    const Bulletin other = readBulletin(centralBankBulletin(
        "<Currency Kod=\"GBP\"><Unit>1</Unit><ForexBuying>43.5</ForexBuying></Currency>",
        "Date=\"01/02/2027\""));
    // 01/02/2027 is 2 January; read day first it would be 1 February.
    QCOMPARE(other.date, QDate(2027, 1, 2));
    QCOMPARE(value(other, "GBP", "ForexBuying"), rate("43.5"));
    QCOMPARE(other.description(), "the central bank's bulletin of 02.01.2027");
}

void tst_Bulletin::ecb()
{
    const Bulletin bulletin = readBulletin(ecbRates("\t\t\t<Cube currency='USD' rate='1.04'/>\n"
                                                    "\t\t\t<Cube currency='JPY' rate='163.5'/>\n"
                                                    "\t\t\t<Cube currency='TRY' rate='36.5'/>\n"));
    QCOMPARE(bulletin.bank, Bulletin::Bank::ecb);
    QCOMPARE(bulletin.date, QDate(2026, 12, 31));
    QCOMPARE(bulletin.description(), "the ECB's bulletin of 31.12.2026");
    // Lira per unit: TRY per euro over the currency per euro; the euro itself is TRY.
    QCOMPARE(value(bulletin, "USD", "rate"), DecimalRate(36500, 1040));
    // 36.5 / 163.5 has no finite decimal form, so the expected value is written as a fraction.
    QCOMPARE(value(bulletin, "JPY", "rate"), DecimalRate(365, 1635));
    // The file lists rates against the euro and has no line for it, so the reader has to add EUR
    // itself.
    QCOMPARE(value(bulletin, "EUR", "rate"), rate("36.5"));
    QVERIFY(!bulletin.rates.contains("TRY"));
}

void tst_Bulletin::refused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // A sound currency, so that the rows using it are refused for their root or their length and
    // nothing else.
    const QByteArray usd = currency("USD", "1", "34.1", "34.2", "34.0", "34.3");
    QTest::newRow("empty") << QByteArray() << "the rates file is empty";
    QTest::newRow("a table") << QByteArray("Dolar;1;2\n")
                             << "the rates file is not readable XML: Start tag expected. (line 1)";
    QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>")
                                << "the rates file is neither the central bank's daily bulletin "
                                   "(Tarih_Date) nor the ECB's daily rates (gesmes:Envelope): its "
                                   "root element is html";
    QTest::newRow("cut short") << centralBankBulletin(usd).left(300)
                               << "the rates file is not readable XML: Premature end of document. "
                                  "(line 8)";
    QTest::newRow("no currency") << centralBankBulletin("")
                                 << "the bulletin holds no Currency element";
    // The root argument replaces the default attributes as a whole, so both dates are gone here.
    QTest::newRow("no date") << centralBankBulletin(usd, "Bulten_No=\"2026/1\"")
                             << "the bulletin's Tarih_Date has no Tarih or Date";
    QTest::newRow("a date that is none") << centralBankBulletin(usd, "Tarih=\"31.02.2026\"")
                                         << "the bulletin's date \"31.02.2026\" is no date";
    // A missing Unit is refused and not taken as 1: for a currency quoted per 100 that would be a
    // hundredfold error.
    QTest::newRow("no unit") << centralBankBulletin(
                                    "<Currency Kod=\"USD\"><ForexBuying>1</ForexBuying></Currency>")
                             << "USD has no Unit in the bulletin";
    // The rates are divided by the unit, so 0 cannot be let through.
    QTest::newRow("unit 0") << centralBankBulletin(currency("USD", "0", "1", "1", "1", "1"))
                            << "USD Unit \"0\" is not a whole number of units";
    QTest::newRow("decimal comma")
        << centralBankBulletin(currency("USD", "1", "34,1234", "34.2", "34.0", "34.3"))
        << "USD ForexBuying \"34,1234\" is not a number";
    QTest::newRow("no code") << centralBankBulletin("<Currency><Unit>1</Unit></Currency>")
                             << "a Currency element of the bulletin (line 4) has no CurrencyCode "
                                "or Kod";
    QTest::newRow("ECB without lira")
        << ecbRates("<Cube currency='USD' rate='1.04'/>")
        << "the ECB's rates give no TRY rate, which the lira rates come from";
    QTest::newRow("ECB non-number")
        << ecbRates("<Cube currency='TRY' rate='36.5'/><Cube currency='USD' rate='n/a'/>")
        << "USD rate \"n/a\" is not a number";
    // 0 parses as a number but would be the divisor of the lira rate, hence a message of its own.
    QTest::newRow("ECB rate 0")
        << ecbRates("<Cube currency='TRY' rate='36.5'/><Cube currency='USD' rate='0'/>")
        << "USD rate \"0\" is not a rate";
    QTest::newRow("ECB without time")
        << ecbRates("<Cube currency='TRY' rate='36.5'/>").replace(" time='2026-12-31'", "")
        << "the ECB's rates have no Cube with a time";
}

// QFAIL is reached only when readBulletin() returns. The whole message is compared, so a reworded
// refusal has to be changed in the table too.
void tst_Bulletin::refused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    try {
        readBulletin(xml);
        QFAIL("the file was taken for a bulletin");
    } catch (const BulletinRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

void tst_Bulletin::age_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("maxAge");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::newRow("today") << QDate(2026, 12, 31) << 4 << "";
    // 4 January is exactly four days after 31 December: an age equal to the limit is still taken.
    QTest::newRow("a Monday takes Friday's") << QDate(2027, 1, 4) << 4 << "";
    QTest::newRow("five days") << QDate(2027, 1, 5) << 4
                               << "the central bank's bulletin 2026/252 of 31.12.2026 is 5 days "
                                  "old, older than --max-age 4 allows";
    QTest::newRow("a long holiday") << QDate(2027, 1, 5) << 9 << "";
    // A limit of 0 takes no bulletin of an earlier day; the message also has to say "1 day", not
    // "1 days".
    QTest::newRow("only today's") << QDate(2027, 1, 1) << 0
                                  << "the central bank's bulletin 2026/252 of 31.12.2026 is 1 "
                                     "day old, older than --max-age 0 allows";
    // The bulletin is dated one day after today, an age of -1, which passes even the limit of 0.
    QTest::newRow("tomorrow's, past midnight elsewhere") << QDate(2026, 12, 30) << 0 << "";
}

void tst_Bulletin::age()
{
    QFETCH(QDate, today);
    QFETCH(int, maxAge);
    QFETCH(QString, message);
    const Bulletin bulletin =
        readBulletin(centralBankBulletin(currency("USD", "1", "1", "1", "1", "1")));
    // Both wrong outcomes fail: a bulletin taken although a message is expected stops at QVERIFY2,
    // and one refused although none is expected fails the comparison with the empty text.
    try {
        checkBulletinAge(bulletin, today, maxAge);
        QVERIFY2(message.isEmpty(), "an old bulletin was taken");
    } catch (const BulletinRefused &failure) {
        QCOMPARE(QString::fromStdString(failure.what()), message);
    }
}

QTEST_APPLESS_MAIN(tst_Bulletin)
#include "tst_bulletin.moc"
