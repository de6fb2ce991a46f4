#pragma once

#include "boardshape.h"
#include "sendoptions.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// A board made of a bulletin, and where it came from for the send log.
struct RatesBoard {
    BoardValueTexts texts;
    // "today.xml, the central bank's bulletin 2026/252 of 31.12.2026".
    QString source;
};

// Reads the rules, the bulletin (FILE, or standardInput for "-") and the keep file afresh and
// makes the board, checking the rules' names against isimler.txt and the bulletin's date against
// today. Throws TableRefused, BulletinRefused or IoFailure.
RatesBoard readRatesBoard(const SendOptions &options, const QByteArray &standardInput,
                          const QDate &today);
