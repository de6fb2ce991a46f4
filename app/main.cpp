#include "adapterports.h"
#include "endingsignals.h"
#include "failurereport.h"
#include "ledapplication.h"
#include "linksettings.h"
#include "serialline.h"
#include "tform1.h"
#include "tform2.h"
#include "tmaskeditaccessible.h"
#include "tspineditaccessible.h"

#include <QAccessible>
#include <QDir>

int main(int argc, char *argv[])
{
    LedApplication application(argc, argv);
    // Screen readers meet the value fields as the editable texts of seven positions they are, and
    // the setup window's fields as spin boxes with their range.
    QAccessible::installFactory(TMaskEditAccessible::create);
    QAccessible::installFactory(TSpinEditAccessible::create);
    // Names the configuration folder, ~/.config/ledboard, where the ports folder lives.
    QCoreApplication::setApplicationName(QStringLiteral("ledboard"));
    // Both windows' files live in the folder the program was started in, whatever folder a file
    // dialog shows later.
    const QString workFolder = QDir::currentPath();
    LinkSettings settings;
    // Adapters plugged in since the last start get their port numbers before anything shows one.
    FailureReport::run([] { numberAdapters(); });

    TForm1 form1(settings, workFolder, makeSerialLine);
    QObject::connect(&form1, &TForm1::closed, &application, &QApplication::quit);
    closeOnEndingSignals(form1);

    form1.show();
    // The setup window is made hidden while the server maps the main window; like everything
    // else, it is there before the first event is handled.
    TForm2 form2(settings, workFolder);
    form1.setSetupWindow(&form2);
    form2.setMainWindow(&form1);
    return application.exec();
}
