/*
 * Turns a bank's XML of exchange rates into exact fractions in one forward pass over the document.
 * The root element picks one of two readers, and the stream reader is handed on standing on that
 * root, so its attributes must be read before anything moves it. Numbers are collected first and
 * divided only after their element or document has ended, because the unit or the TRY rate they
 * need may come after them. Broken XML, missing parts and overflow in a division all leave as
 * BulletinRefused through one helper.
 */
#include "bulletin.h"

#include <QXmlStreamReader>

namespace
{

[[noreturn]] void refuse(const QString &message)
{
    throw BulletinRefused(message.toStdString());
}

const QString centralBankRoot = QStringLiteral("Tarih_Date");
const QString ecbRoot = QStringLiteral("Envelope");
const QString ecbRate = QStringLiteral("rate");
const QString lira = QStringLiteral("TRY");
const QString euro = QStringLiteral("EUR");

// The values in lira, which the currency's unit divides; the cross rates are per US dollar or
// per the currency and stay as they are.
const QStringList liraValueNames{
    QStringLiteral("ForexBuying"),
    QStringLiteral("ForexSelling"),
    QStringLiteral("BanknoteBuying"),
    QStringLiteral("BanknoteSelling"),
};

// Refuses a document the reader found broken, with where it broke.
void checkReadable(const QXmlStreamReader &reader)
{
    // Loops over the reader end on an error just as they do at a proper end, so the callers ask
    // here before they use what was gathered.
    if (!reader.hasError())
        return;
    // An end at offset 0 means a file without content; one cut off later gets the message with the
    // line.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
        reader.lineNumber() <= 1 && reader.characterOffset() == 0)
        refuse(QStringLiteral("the rates file is empty"));
    refuse(QStringLiteral("the rates file is not readable XML: %1 (line %2)")
               .arg(reader.errorString())
               .arg(reader.lineNumber()));
}

// A lira rate worked out of the bulletin's numbers; what names it where it cannot be held.
template <typename Compute> DecimalRate computed(const QString &what, Compute compute)
{
    // Only overflow is turned into a refusal here. A division by zero throws std::domain_error,
    // which passes through, so callers must have ruled out a zero divisor.
    try {
        return compute();
    } catch (const RateOverflow &) {
        refuse(QStringLiteral("%1 is too large to compute").arg(what));
    }
}

DecimalRate number(const QString &text, const QString &what)
{
    // parseDecimal also gives nothing for a number too long for 64 bits, so such a text is
    // reported as no number too.
    const std::optional<DecimalRate> value = parseDecimal(text);
    if (!value)
        refuse(QStringLiteral("%1 \"%2\" is not a number").arg(what, text.trimmed()));
    return *value;
}

// Expects the reader on a Currency start element and leaves it on the matching end element, which
// lets the caller's loop go on to the next sibling.
void readCentralBankCurrency(QXmlStreamReader &reader, Bulletin &bulletin)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    QString code = attributes.value(QStringLiteral("CurrencyCode")).trimmed().toString();
    if (code.isEmpty())
        code = attributes.value(QStringLiteral("Kod")).trimmed().toString();
    if (code.isEmpty())
        refuse(QStringLiteral("a Currency element of the bulletin (line %1) has no CurrencyCode "
                              "or Kod")
                   .arg(reader.lineNumber()));
    std::optional<DecimalRate> unit;
    QHash<QString, std::optional<DecimalRate>> values;
    const QStringList names = centralBankValueNames();
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (name == QLatin1String("Unit")) {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            unit = number(text, code + QStringLiteral(" Unit"));
            // Fractions are kept in lowest terms, so "100.0" has denominator 1 and passes while
            // "0.5" has 2 and is refused. Ruling out zero here also keeps the division below from
            // throwing std::domain_error.
            if (unit->denominator() != 1 || unit->numerator() <= 0)
                refuse(QStringLiteral("%1 Unit \"%2\" is not a whole number of units")
                           .arg(code, text.trimmed()));
        } else if (names.contains(name)) {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // An empty element is kept as a known name without a value, where number() would
            // refuse the whole bulletin.
            if (text.trimmed().isEmpty())
                values.insert(name, std::nullopt);
            else
                values.insert(name, number(text, code + u' ' + name));
        } else {
            reader.skipCurrentElement();
        }
    }
    checkReadable(reader);
    if (!unit)
        refuse(QStringLiteral("%1 has no Unit in the bulletin").arg(code));
    // With Unit 100, a ForexBuying of 25.50 is 51/2 and becomes 51/200, that is 0.255 lira for one
    // unit. Empty values and cross rates are passed over.
    for (auto value = values.begin(); value != values.end(); ++value) {
        if (value.value() && liraValueNames.contains(value.key()))
            value.value() = computed(code + u' ' + value.key(),
                                     [&value, &unit] { return *value.value() / *unit; });
    }
    // A code that appears twice keeps only the values of its last element.
    bulletin.rates.insert(code, values);
}

Bulletin readCentralBank(QXmlStreamReader &reader)
{
    Bulletin bulletin;
    bulletin.bank = Bulletin::Bank::centralBank;
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString tarih = attributes.value(QStringLiteral("Tarih")).trimmed().toString();
    const QString date = attributes.value(QStringLiteral("Date")).trimmed().toString();
    // Tarih wins when both are given, and a Tarih that does not parse is refused without trying
    // Date. The day comes first in Tarih, the month in Date.
    if (!tarih.isEmpty())
        bulletin.date = QDate::fromString(tarih, QStringLiteral("dd.MM.yyyy"));
    else if (!date.isEmpty())
        bulletin.date = QDate::fromString(date, QStringLiteral("MM/dd/yyyy"));
    else
        refuse(QStringLiteral("the bulletin's Tarih_Date has no Tarih or Date"));
    if (!bulletin.date.isValid())
        refuse(QStringLiteral("the bulletin's date \"%1\" is no date")
                   .arg(tarih.isEmpty() ? date : tarih));
    bulletin.number = attributes.value(QStringLiteral("Bulten_No")).trimmed().toString();
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Currency"))
            readCentralBankCurrency(reader, bulletin);
        else
            reader.skipCurrentElement();
    }
    checkReadable(reader);
    if (bulletin.rates.isEmpty())
        refuse(QStringLiteral("the bulletin holds no Currency element"));
    return bulletin;
}

Bulletin readEcb(QXmlStreamReader &reader)
{
    Bulletin bulletin;
    bulletin.bank = Bulletin::Bank::ecb;
    // Rates as the file gives them, units of a currency for one euro; they can be turned into lira
    // only once TRY has been read, wherever it stands.
    QHash<QString, DecimalRate> perEuro;
    // The Cube elements nest three deep; the name alone tells them, in whatever namespace.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("Cube"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("time"))) {
            const QString time = attributes.value(QStringLiteral("time")).trimmed().toString();
            bulletin.date = QDate::fromString(time, Qt::ISODate);
            if (!bulletin.date.isValid())
                refuse(QStringLiteral("the ECB's rates' time \"%1\" is no date").arg(time));
        }
        if (attributes.hasAttribute(QStringLiteral("currency"))) {
            const QString code = attributes.value(QStringLiteral("currency")).trimmed().toString();
            const QString text = attributes.value(ecbRate).toString();
            const DecimalRate rate = number(text, code + QStringLiteral(" rate"));
            // A zero would become the divisor below, and computed() does not catch that error.
            if (rate.numerator() <= 0)
                refuse(QStringLiteral("%1 rate \"%2\" is not a rate").arg(code, text.trimmed()));
            perEuro.insert(code, rate);
        }
    }
    checkReadable(reader);
    if (!bulletin.date.isValid())
        refuse(QStringLiteral("the ECB's rates have no Cube with a time"));
    if (!perEuro.contains(lira))
        refuse(QStringLiteral("the ECB's rates give no TRY rate, which the lira rates come from"));
    const DecimalRate liraPerEuro = perEuro.value(lira);
    // With TRY at 50 and USD at 1.25 per euro, a dollar is 50 / 1.25 = 40 lira.
    for (auto rate = perEuro.cbegin(); rate != perEuro.cend(); ++rate) {
        if (rate.key() != lira)
            bulletin.rates[rate.key()].insert(ecbRate,
                                              computed(rate.key() + QStringLiteral(" rate"),
                                                       [&] { return liraPerEuro / rate.value(); }));
    }
    // The TRY rate is already lira for one euro and needs no division. Set after the loop, it also
    // replaces an EUR entry the file may have given.
    bulletin.rates[euro].insert(ecbRate, liraPerEuro);
    return bulletin;
}

} // namespace

QStringList centralBankValueNames()
{
    return liraValueNames +
           QStringList{QStringLiteral("CrossRateUSD"), QStringLiteral("CrossRateOther")};
}

QStringList ecbValueNames()
{
    return {ecbRate};
}

QStringList Bulletin::valueNames() const
{
    return bank == Bank::ecb ? ecbValueNames() : centralBankValueNames();
}

QString Bulletin::description() const
{
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (bank == Bank::ecb)
        return QStringLiteral("the ECB's bulletin of %1").arg(day);
    if (number.isEmpty())
        return QStringLiteral("the central bank's bulletin of %1").arg(day);
    return QStringLiteral("the central bank's bulletin %1 of %2").arg(number, day);
}

Bulletin readBulletin(QByteArrayView xml)
{
    QXmlStreamReader reader(QByteArray(xml.data(), xml.size()));
    // False means either a parse error, which is refused here with its place, or no start element,
    // which the next check refuses.
    if (!reader.readNextStartElement())
        checkReadable(reader);
    if (reader.hasError() || reader.tokenType() != QXmlStreamReader::StartElement)
        refuse(QStringLiteral("the rates file holds no XML element"));
    if (reader.name() == centralBankRoot)
        return readCentralBank(reader);
    if (reader.name() == ecbRoot)
        return readEcb(reader);
    refuse(QStringLiteral("the rates file is neither the central bank's daily bulletin "
                          "(Tarih_Date) nor the ECB's daily rates (gesmes:Envelope): its root "
                          "element is %1")
               .arg(reader.qualifiedName().toString()));
}

void checkBulletinAge(const Bulletin &bulletin, const QDate &today, int maxAgeDays)
{
    // The age is negative for a bulletin dated after today, which passes when maxAgeDays is 0 or
    // more, as does one exactly maxAgeDays old. A Friday's bulletin read on Sunday is 2 days old
    // and is refused when 1 is allowed.
    const qint64 age = bulletin.date.daysTo(today);
    if (age > maxAgeDays)
        refuse(QStringLiteral("%1 is %2 %3 old, older than --max-age %4 allows")
                   .arg(bulletin.description())
                   .arg(age)
                   .arg(age == 1 ? QStringLiteral("day") : QStringLiteral("days"))
                   .arg(maxAgeDays));
}
