#pragma once

#include <QApplication>

// Commands guard themselves with FailureReport::run; this catches whatever else escapes an event
// handler, so that no failure ends the program.
class LedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
