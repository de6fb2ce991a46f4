#pragma once

#include "linksettings.h"

#include <QString>
#include <QWidget>

// The setup window, where the port number and the delay setting are edited. Created hidden at
// start-up and only shown and hidden afterwards.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    // The settings file is rewritten in workFolder, the folder the program started in.
    TForm2(LinkSettings &settings, const QString &workFolder, QWidget *parent = nullptr);

private:
    LinkSettings &m_settings;
    const QString m_workFolder;
};
