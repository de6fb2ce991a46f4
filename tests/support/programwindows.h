#pragma once

#include "linksettings.h"
#include "serialline.h"
#include "tform1.h"
#include "tform2.h"

#include <QAction>
#include <QString>

// The program's two windows as its start-up makes them, on one folder's files: the main window
// and the setup window that its "SETUP" shows.
struct Program {
    explicit Program(const QString &folder)
        : form1(link, folder, makeSerialLine), form2(link, folder)
    {
        form1.setSetupWindow(&form2);
        form2.setMainWindow(&form1);
    }
    void setup() { form1.findChild<QAction *>(QStringLiteral("SETUP1"))->trigger(); }

    LinkSettings link;
    TForm1 form1;
    TForm2 form2;
};
