/*
 * Turns a shop's rules table and a central bank or ECB bulletin into the texts of a board.
 * readRateRules checks each line as far as it can without a bulletin and throws TableRefused
 * naming the line. ratesBoard then looks up each rule's rates, applies the margins and rounds, and
 * throws BulletinRefused naming the row. checkRuleNames runs between the two or not at all, since
 * ratesBoard does not depend on it. A rule with an empty code marks a row that the bulletin leaves
 * alone.
 */
#include "raterules.h"

#include "boardtable.h"

namespace
{

// The cell is printed as given, so callers holding one of the cell constants below, which count
// from 0, add 1 first.
[[noreturn]] void refuseRules(int line, int cell, const QString &message)
{
    throw TableRefused(
        QStringLiteral("line %1, cell %2: %3").arg(line).arg(cell).arg(message).toStdString());
}

// Here the row counts from 0 and is raised by 1 for the message: row 2 with the name Dolar reads
// "row 3 (Dolar)".
[[noreturn]] void refuseRow(const RateRule &rule, int row, const QString &message)
{
    const QString named = rule.name.isEmpty()
                              ? QStringLiteral("row %1").arg(row + 1)
                              : QStringLiteral("row %1 (%2)").arg(row + 1).arg(rule.name);
    throw BulletinRefused((named + QStringLiteral(": ") + message).toStdString());
}

const QString leftOut = QStringLiteral("-");

// Only A to Z pass, so "usd" and accented capitals do not. readRateRules also uses this to tell a
// header from a rule.
bool isCurrencyCode(const QString &cell)
{
    if (cell.size() != 3)
        return false;
    for (const QChar c : cell) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

constexpr int nameCell = 0;
constexpr int codeCell = 1;
constexpr int leftValueCell = 2;
constexpr int rightValueCell = 3;
constexpr int leftMarginCell = 4;
constexpr int rightMarginCell = 5;
constexpr int placesCell = 6;
constexpr int ruleCells = 7;

// The rules are read before the bulletin's kind is known, so a name from either list passes here.
// rowValue later refuses one that the bulletin at hand does not have.
QString valueName(const TableLine &line, int cell)
{
    const QString name = line.cells.value(cell).trimmed();
    const QStringList known = centralBankValueNames() + ecbValueNames();
    if (!known.contains(name))
        refuseRules(line.number, cell + 1,
                    QStringLiteral("\"%1\" is not a value of a bulletin (%2)")
                        .arg(name, known.join(QStringLiteral(", "))));
    return name;
}

// An empty cell gives the default margin, an amount of 0 that leaves the rate as it is. "-0,5%"
// loses its sign of percent and becomes -1/2 with percent set. A lone "%" leaves an empty text,
// which parseDecimal does not take, so it is refused.
RateMargin margin(const TableLine &line, int cell)
{
    QString text = line.cells.value(cell).trimmed();
    RateMargin margin;
    if (text.isEmpty())
        return margin;
    margin.percent = text.endsWith(u'%');
    if (margin.percent)
        text.chop(1);
    const std::optional<DecimalRate> amount = parseDecimal(text, true);
    if (!amount)
        refuseRules(line.number, cell + 1,
                    QStringLiteral("\"%1\" is not a margin such as -0,5%, +0.25% or +0,05")
                        .arg(line.cells.value(cell).trimmed()));
    margin.amount = *amount;
    return margin;
}

// toInt would take "+2", so the plus sign is refused separately. An empty cell fails in toInt.
int places(const TableLine &line)
{
    const QString text = line.cells.value(placesCell).trimmed();
    bool ok = false;
    const int places = text.toInt(&ok);
    if (!ok || places < 0 || places > BoardShape::mostPlaces || text.startsWith(u'+'))
        refuseRules(line.number, placesCell + 1,
                    QStringLiteral("\"%1\" is not a number of places from 0 to %2")
                        .arg(text)
                        .arg(BoardShape::mostPlaces));
    return places;
}

// The three lookups go from general to particular, so that the message tells a value this kind of
// bulletin never has from one missing for this currency and from one present but empty.
QByteArray rowValue(const RateRule &rule, int row, const Bulletin &bulletin, bool left)
{
    const QString &name = left ? rule.leftValue : rule.rightValue;
    if (!bulletin.valueNames().contains(name))
        refuseRow(rule, row,
                  QStringLiteral("%1 gives no %2; its values are %3")
                      .arg(bulletin.description(), name,
                           bulletin.valueNames().join(QStringLiteral(", "))));
    const auto values = bulletin.rates.value(rule.code);
    if (!values.contains(name))
        refuseRow(rule, row,
                  QStringLiteral("%1 gives no %2 %3").arg(bulletin.description(), rule.code, name));
    const auto value = values.value(name);
    if (!value)
        refuseRow(rule, row,
                  QStringLiteral("the %1 %2 is empty in %3")
                      .arg(rule.code, name, bulletin.description()));
    const RateMargin &margin = left ? rule.leftMargin : rule.rightMargin;
    std::optional<QByteArray> digits;
    try {
        // The left value is rounded down and the right one up: 34.567 at 2 places gives "3456" on
        // the left and "3457" on the right. An overflow leaves digits unset, just as a rate below
        // zero does, so both end in the refusal below.
        digits =
            rateDigits(margin.appliedTo(*value), rule.places, left ? Rounding::down : Rounding::up);
    } catch (const RateOverflow &) {
    }
    if (!digits)
        refuseRow(rule, row,
                  QStringLiteral("the %1 %2 with its margin is no value a board shows")
                      .arg(rule.code, name));
    // The zero before the point counts too: 0.2171 at 4 places is "02171" and needs five
    // positions.
    if (digits->size() > BoardShape::positionsPerValue)
        refuseRow(rule, row,
                  QStringLiteral("the %1 %2 with its margin is %3 at %4 places, more than %5 "
                                 "digits")
                      .arg(rule.code, name, QString::fromLatin1(*digits))
                      .arg(rule.places)
                      .arg(BoardShape::positionsPerValue));
    return digits->rightJustified(BoardShape::positionsPerValue, ' ');
}

} // namespace

// The percentage is taken as a factor in exact fractions: -0.5 percent on 40 is 40 * (1 - 1/200) =
// 39.8, with nothing rounded before rateDigits.
DecimalRate RateMargin::appliedTo(const DecimalRate &rate) const
{
    if (!percent)
        return rate + amount;
    return rate * (DecimalRate(1, 1) + amount / DecimalRate(100, 1));
}

RateRules readRateRules(QByteArrayView bytes)
{
    RateRules rules;
    bool first = true;
    for (const TableLine &line : tableLines(bytes)) {
        const QString code = line.cells.value(codeCell).trimmed();
        // Only the first line can be a header. "Code" in its code cell skips the line, while the
        // same text on a later line is refused.
        const bool header = first && code != leftOut && !isCurrencyCode(code);
        first = false;
        if (header)
            continue;
        const auto size = line.cells.size();
        // A currency row needs all seven cells, even if its margins are empty. A "-" row may have
        // from two to seven, and what follows its code is not read.
        if (code == leftOut ? size < 2 || size > ruleCells : size != ruleCells)
            throw TableRefused(QStringLiteral("line %1: %2 cells; a rule is the row's name, the "
                                              "currency code, the left and right values, their "
                                              "margins and the places (a \"-\" row may stop "
                                              "after its code)")
                                   .arg(line.number)
                                   .arg(size)
                                   .toStdString());
        if (code != leftOut && !isCurrencyCode(code))
            refuseRules(line.number, codeCell + 1,
                        QStringLiteral("\"%1\" is not a currency code of three capital letters, "
                                       "nor \"-\"")
                            .arg(code));
        // Checked before appending, so the list never outgrows the board. ratesBoard relies on
        // this when it indexes the texts by row.
        if (rules.size() == BoardShape::rows)
            throw TableRefused(QStringLiteral("line %1: more than %2 rows")
                                   .arg(line.number)
                                   .arg(BoardShape::rows)
                                   .toStdString());
        RateRule rule;
        rule.line = line.number;
        rule.name = line.cells.value(nameCell).trimmed();
        // For "-" the code stays empty, which is the mark ratesBoard skips by.
        if (code != leftOut) {
            rule.code = code;
            rule.leftValue = valueName(line, leftValueCell);
            rule.rightValue = valueName(line, rightValueCell);
            rule.leftMargin = margin(line, leftMarginCell);
            rule.rightMargin = margin(line, rightMarginCell);
            rule.places = places(line);
        }
        rules.append(rule);
    }
    return rules;
}

// Only names and line numbers are filled in, as much as the name check for tables is given to work
// with here; the values stay at their defaults.
void checkRuleNames(const RateRules &rules, const QStringList &namesFileNames)
{
    BoardTable table;
    for (int row = 0; row < BoardShape::rows && row < rules.size(); ++row) {
        TableRow &tableRow = table.rows[size_t(row)];
        tableRow.name = rules[row].name;
        tableRow.line = rules[row].line;
    }
    checkRowNames(table, namesFileNames);
}

BoardValueTexts ratesBoard(const RateRules &rules, const Bulletin &bulletin,
                           const BoardValueTexts &kept)
{
    // Starting from kept is what preserves the rows skipped below and those after the last rule.
    BoardValueTexts texts = kept;
    for (int row = 0; row < rules.size(); ++row) {
        const RateRule &rule = rules[row];
        if (rule.code.isEmpty())
            continue;
        // Checked ahead of the values, so that an absent currency is reported as such and not as a
        // missing value of it.
        if (!bulletin.rates.contains(rule.code))
            refuseRow(rule, row,
                      QStringLiteral("%1 gives no %2").arg(bulletin.description(), rule.code));
        texts[BoardShape::valueIndex(row, 0)] = rowValue(rule, row, bulletin, true);
        texts[BoardShape::valueIndex(row, 1)] = rowValue(rule, row, bulletin, false);
    }
    return texts;
}
