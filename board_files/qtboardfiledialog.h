#pragma once

#include "boardfiledialog.h"

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The system's file dialog through Qt: Windows' own, the desktop's on Linux where Qt's GTK
// platform theme or the desktop portal brings it, and Qt's own dialog where the platform has none
// (offscreen, a bare X server). One file of type "*.led", "led" added to a name typed without an
// extension, no question before replacing a file and no demand that the file exists (the
// system's dialog may still refuse a folder that does not exist, with its own message). It
// offers the name last chosen in it, in its folder.
class QtBoardFileDialog : public BoardFileDialog
{
public:
    enum class Kind { Save, Open };

    QtBoardFileDialog(Kind kind, QWidget *parent);

    bool execute() override;
    QString fileName() const override { return m_fileName; }

    // The dialog execute() shows next, not yet shown.
    std::unique_ptr<QFileDialog> makeDialog() const;

private:
    const Kind m_kind;
    QWidget *const m_parent;
    QString m_fileName;
};
