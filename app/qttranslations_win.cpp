#include "qttranslations.h"

#include <QCoreApplication>

QString qtTranslationsFolder()
{
    // Qt's own folder is where the kit was built, not where the program is installed.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}
