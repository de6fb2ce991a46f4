#pragma once

#include "linksettings.h"

#include <QString>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <thread>

class QLabel;
class QPushButton;
class TSpinEdit;

// The setup window, where the port number and the delay setting are edited. Created hidden at
// start-up and only shown and hidden afterwards; closing it from its title bar hides it as "RED"
// does.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    // The settings file is rewritten in workFolder, the folder the program started in.
    TForm2(LinkSettings &settings, const QString &workFolder, QWidget *parent = nullptr);
    ~TForm2() override;

    // The window made active again when this one hides, so that it shows the settings in force.
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }

    // Runs each time the window is shown: adapters plugged in since get their port numbers, on a
    // thread of their own, and the line tells again what the number reaches once they have.
    void FormShow();
    // Runs each time the window becomes active: the fields show the settings in force.
    void FormActivate();
    // "KABUL": the fields' values are in force from here on, even when the settings file then
    // fails; the window hides once the file is written.
    void Button1Click();
    // "RED".
    void Button2Click();

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Tells, below the buttons and in the port field's tooltip, what the number in the field
    // reaches now.
    void showPortReach();

    LinkSettings &m_settings;
    const QString m_workFolder;
    QWidget *m_mainWindow = nullptr;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TSpinEdit *SpinEdit1 = nullptr;
    TSpinEdit *SpinEdit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label3 = nullptr;
    // The height that the line below the buttons last asked for.
    int m_fittingHeight = 0;
    // The reach the line shows now: the same text again needs no new layout.
    QString m_shownReach;
    // The most lines it has held; the line is as high as they need.
    int m_tallestLineCount = 0;
    // What m_reachNumber reaches, asked of the system since the window was last shown or
    // activated again; no longer fresh when either happens.
    QString m_reach;
    qint32 m_reachNumber = 0;
    bool m_reachFresh = false;
    bool m_activatedSinceShown = false;
    // Numbers the adapters plugged in since the window last showed: one thread for the window's
    // life, waiting between showings, since starting a thread costs the window thread more than
    // the rest of a showing's own work.
    void numberWhenAsked();
    std::thread m_numbering;
    std::mutex m_numberingLock;
    std::condition_variable m_numberingWake;
    bool m_numberingAsked = false;
    bool m_numberingEnds = false;
};
