/*
 * Gathers what a bulletin send needs and hands it to ratesBoard. The rules are read and checked
 * first, so a mistake in them is reported before the bulletin is opened, and the bulletin's age is
 * checked before the keep file is read.
 */
#include "ratessource.h"

#include "boardsource.h"
#include "bulletin.h"
#include "raterules.h"

RatesBoard readRatesBoard(const SendOptions &options, const QByteArray &standardInput,
                          const QDate &today)
{
    const RateRules rules = readRateRules(readWholeFile(options.rules));
    bool named = false;
    for (const RateRule &rule : rules)
        named = named || !rule.name.isEmpty();
    // Rules without a single name skip the check, and the names file is then not asked for.
    if (named)
        checkRuleNames(rules, namesFileNames());
    const Bulletin bulletin =
        readBulletin(options.fromStandardInput() ? standardInput : readWholeFile(options.file));
    checkBulletinAge(bulletin, today, options.maxAgeDays);

    // Without a keep file, the rows that the rules leave out are sent as blanks.
    BoardValueTexts kept;
    kept.fill(QByteArray(BoardShape::positionsPerValue, ' '));
    if (!options.keep.isEmpty()) {
        SendOptions keep;
        keep.file = options.keep;
        // Read as FILE is: a table or a board file by its name, else by its content.
        const auto endsWith = [&keep](const char *ending) {
            return keep.file.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
        };
        keep.table = endsWith(".csv") || endsWith(".tsv");
        keep.board = endsWith(".led");
        kept = readBoard(keep, {}).texts;
    }
    const QString file =
        options.fromStandardInput() ? QStringLiteral("standard input") : options.file;
    return {ratesBoard(rules, bulletin, kept),
            file + QStringLiteral(", ") + bulletin.description()};
}
