#include "qtboardfiledialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace
{

const QString boardFileFilter = QStringLiteral("*.led");
const QString boardFileSuffix = QStringLiteral("led");

} // namespace

QtBoardFileDialog::QtBoardFileDialog(Kind kind, QWidget *parent) : m_kind(kind), m_parent(parent) {}

std::unique_ptr<QFileDialog> QtBoardFileDialog::makeDialog() const
{
    // Without DontUseNativeDialog the platform chooses: its own dialog where it has one, with its
    // places, recent files and path completion, and Qt's own otherwise.
    auto dialog = std::make_unique<QFileDialog>(m_parent);
    dialog->setAcceptMode(m_kind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name that does not exist yet, even in a folder that does not exist, passes both
    // dialogs; opening or saving it then reports what is wrong.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, m_kind == Kind::Save);
    dialog->setNameFilter(boardFileFilter);
    dialog->selectNameFilter(boardFileFilter);
    dialog->setDefaultSuffix(boardFileSuffix);
    if (!m_fileName.isEmpty()) {
        const QFileInfo last(m_fileName);
        dialog->setDirectory(last.absolutePath());
        dialog->selectFile(last.fileName());
    }
    return dialog;
}

bool QtBoardFileDialog::execute()
{
    const std::unique_ptr<QFileDialog> dialog = makeDialog();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen.first();
    return true;
}
