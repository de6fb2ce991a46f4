#pragma once

#include "ecomport.h"

#include <QFile>
#include <QList>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QString>
#include <QTest>

// The codes that the README's table of port failures explains for the system the test runs on:
// its first table headed "| N |" is Linux's, its second Windows'. A row may explain several
// ("22, 87 or 1 (…)"). The README is built into the test as the resource :/README.md.
inline QList<int> explainedCodes()
{
    QFile readme(QStringLiteral(":/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const bool windows = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    const int wanted = windows ? 1 : 0;
    int table = -1;
    bool inTable = false;
    QList<int> codes;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const QByteArray &line : readme.readAll().split('\n')) {
        if (line.startsWith("| N |")) {
            ++table;
            inTable = true;
            continue;
        }
        inTable = inTable && line.startsWith('|');
        if (!inTable || table != wanted || line.startsWith("|---"))
            continue;
        QString cell = QString::fromUtf8(line.mid(1, line.indexOf('|', 1) - 1));
        cell.truncate(cell.indexOf(u'(') < 0 ? cell.size() : cell.indexOf(u'('));
        for (const QRegularExpressionMatch &match : number.globalMatch(cell))
            codes.append(match.captured().toInt());
    }
    return codes;
}

// The system's number in a port failure's message, "… (win error code: N)".
inline int codeOf(const QString &message)
{
    static const QRegularExpression code(QStringLiteral("\\(win error code: (-?\\d+)\\)$"));
    const QRegularExpressionMatch match = code.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Runs an expression that must raise EComPort and checks its message, and that the README tells
// the user what its code means.
#define QCOMPARE_COMPORT_FAILURE(expression, message)                                              \
    do {                                                                                           \
        QString raised;                                                                            \
        try {                                                                                      \
            expression;                                                                            \
        } catch (const EComPort &failure) {                                                        \
            raised = QString::fromUtf8(failure.what());                                            \
        }                                                                                          \
        QCOMPARE(raised, QStringLiteral(message));                                                 \
        QVERIFY2(explainedCodes().contains(codeOf(raised)),                                        \
                 qPrintable(QStringLiteral("the README does not explain \"%1\"").arg(raised)));    \
    } while (false)
