#include "ledapplication.h"

#include "failurereport.h"
#include "ledstyle.h"
#include "qttranslations.h"

#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QStyle>

namespace
{

// The window sizes rendered from the program's drawing, from the resource, which holds nothing
// else: listed without a name pattern, which would be compiled into a matcher first.
QIcon programIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString &name : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

} // namespace

LedApplication::LedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Without a translation for the locale, Qt's English texts stay, as before.
    if (m_qtTranslation.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             qtTranslationsFolder()))
        installTranslator(&m_qtTranslation);
    // Chosen by -style, QT_STYLE_OVERRIDE or the desktop, or Qt's default.
    setStyle(new LedStyle(style()->name()));
    setWindowIcon(programIcon());
}

bool LedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    FailureReport::run([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
