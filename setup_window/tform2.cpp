#include "tform2.h"

TForm2::TForm2(LinkSettings &settings, const QString &workFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_workFolder(workFolder)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("setup"));
}
