#include "ledapplication.h"

#include "failurereport.h"

bool LedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    FailureReport::run([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
