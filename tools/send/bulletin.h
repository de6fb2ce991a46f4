#pragma once

#include "decimalrate.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// One day's exchange rates as a bank publishes them, each in lira for one unit of its currency.
struct Bulletin {
    enum class Bank { centralBank, ecb };

    Bank bank = Bank::centralBank;
    QDate date;
    // The central bank's bulletin number ("2026/252"); empty for the ECB.
    QString number;
    // Per currency code, each value the bulletin gives by its element's name ("ForexBuying" …,
    // "rate" for the ECB), already divided by the currency's unit; an empty element gives no
    // value.
    QHash<QString, QHash<QString, std::optional<DecimalRate>>> rates;

    // The names of the values this bank's bulletins give.
    QStringList valueNames() const;
    // "the central bank's bulletin 2026/252 of 31.12.2026", "the ECB's bulletin of 31.12.2026".
    QString description() const;
};

// A file that is no bulletin of either bank, or lacks what a rate needs; the message names what
// is missing.
class BulletinRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The value names of each bank's bulletins.
QStringList centralBankValueNames();
QStringList ecbValueNames();

// Reads the Turkish central bank's daily bulletin (root Tarih_Date, one Currency element per
// currency with its Unit and rates) or the ECB's daily reference rates (gesmes:Envelope, rates
// per euro, turned into lira through the TRY rate), told apart by the root element. Extra
// attributes, elements and processing instructions are passed over. Throws BulletinRefused.
Bulletin readBulletin(QByteArrayView xml);

// Refuses a bulletin dated more than maxAgeDays before today, naming its date.
void checkBulletinAge(const Bulletin &bulletin, const QDate &today, int maxAgeDays);
