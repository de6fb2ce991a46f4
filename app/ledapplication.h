#pragma once

#include <QApplication>
#include <QTranslator>

// The application object, made ready for both windows: Qt's own dialogs and boxes in the user's
// language (the program's own texts stay as they are), the style that shows the keyboard's place
// on the menu bar, and the program's icon on every window.
//
// Commands guard themselves with FailureReport::run; this catches whatever else escapes an event
// handler, so that no failure ends the program.
class LedApplication : public QApplication
{
public:
    LedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtTranslation;
};
