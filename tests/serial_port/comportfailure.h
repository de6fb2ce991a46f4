#pragma once

#include "ecomport.h"

#include <QString>
#include <QTest>

// Runs an expression that must raise EComPort and checks its message.
#define QCOMPARE_COMPORT_FAILURE(expression, message)                                              \
    do {                                                                                           \
        QString raised;                                                                            \
        try {                                                                                      \
            expression;                                                                            \
        } catch (const EComPort &failure) {                                                        \
            raised = QString::fromUtf8(failure.what());                                            \
        }                                                                                          \
        QCOMPARE(raised, QStringLiteral(message));                                                 \
    } while (false)
