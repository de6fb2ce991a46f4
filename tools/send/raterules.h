#pragma once

#include "boardshape.h"
#include "bulletin.h"
#include "decimalrate.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// A margin a shop adds to a rate: an amount in lira, or a share of the rate in percent.
struct RateMargin {
    DecimalRate amount;
    bool percent = false;

    DecimalRate appliedTo(const DecimalRate &rate) const;
};

// How one board row takes its values from a bulletin.
struct RateRule {
    // The line of the rules file (from 1).
    int line = 0;
    // The row's name as the rules give it; empty where they give none.
    QString name;
    // The currency code; empty for a row the bulletin does not fill ("-").
    QString code;
    // The bulletin's values for the left (buying) and right (selling) value, their margins, and
    // the digits after the decimal point the board shows.
    QString leftValue;
    QString rightValue;
    RateMargin leftMargin;
    RateMargin rightMargin;
    int places = 0;
};

// The rules table, one rule per board row from the top down; rows after the last rule have
// none.
using RateRules = QList<RateRule>;

// Reads the rules with the tables' lexing (separators, quotes, encodings): each line the row's
// name, the currency code (three capital letters, or "-"), the left and right values' bulletin
// names, the left and right margins ("-0,5%", "+0.25%", "+0,05" or empty) and the places (0 to
// 6). A "-" line may stop after its code. A first line whose code cell is neither is a header.
// Throws TableRefused naming the line and the cell.
RateRules readRateRules(QByteArrayView bytes);

// Checks the names the rules give against the names file's, as a table's are (checkRowNames).
void checkRuleNames(const RateRules &rules, const QStringList &namesFileNames);

// The board the rules make of the bulletin: each rule's rate divided by its unit, the margin
// applied, the left value rounded down and the right rounded up to the places, right-aligned;
// rows the rules leave out take their values from kept. Throws BulletinRefused naming the row
// for a currency or value the bulletin lacks, an empty value, or more digits than a value holds.
BoardValueTexts ratesBoard(const RateRules &rules, const Bulletin &bulletin,
                           const BoardValueTexts &kept);
