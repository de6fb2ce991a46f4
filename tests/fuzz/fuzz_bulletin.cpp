// Reading arbitrary bytes as a bank's bulletin and as a rules file: each is refused, or every
// board the rules make of the bulletin is refused naming a row, or holds value texts of seven
// digits and blanks, right-aligned.
#include "boardtable.h"
#include "bulletin.h"
#include "fuzzsupport.h"
#include "raterules.h"

namespace
{

void checkBoard(const RateRules &rules, const Bulletin &bulletin)
{
    BoardValueTexts kept;
    kept.fill(QByteArray(BoardShape::positionsPerValue, ' '));
    BoardValueTexts texts;
    try {
        texts = ratesBoard(rules, bulletin, kept);
    } catch (const BulletinRefused &) {
        return;
    }
    for (const QByteArray &text : texts) {
        FUZZ_CHECK(text.size() == BoardShape::positionsPerValue);
        FUZZ_CHECK(tableValue(QString::fromLatin1(text)) == text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const RateRules rules = readRateRules(content);
        FUZZ_CHECK(rules.size() <= BoardShape::rows);
        for (const RateRule &rule : rules)
            FUZZ_CHECK(rule.places >= 0 && rule.places <= BoardShape::mostPlaces);
    } catch (const TableRefused &) {
    }
    Bulletin bulletin;
    try {
        bulletin = readBulletin(content);
    } catch (const BulletinRefused &) {
        return 0;
    }
    FUZZ_CHECK(bulletin.date.isValid());
    // Every value of every currency it gives, at each number of places, with and without margins.
    for (auto currency = bulletin.rates.cbegin(); currency != bulletin.rates.cend(); ++currency) {
        for (const QString &name : bulletin.valueNames()) {
            for (int places = 0; places <= BoardShape::mostPlaces; ++places) {
                const QString margin =
                    places % 2 ? QStringLiteral("-0,5%") : QStringLiteral("+0,05");
                const QString line = QStringLiteral("%1;%2;%3;%3;%4;%4;%5\n")
                                         .arg(currency.key(), currency.key(), name, margin)
                                         .arg(places);
                RateRules rules;
                try {
                    rules = readRateRules(line.toUtf8());
                } catch (const TableRefused &) {
                    continue;
                }
                checkBoard(rules, bulletin);
            }
        }
    }
    return 0;
}
