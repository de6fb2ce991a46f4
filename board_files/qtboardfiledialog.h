#pragma once

#include "boardfiledialog.h"

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// Qt's own file dialog, so that it behaves alike on every desktop: one file of type "*.led",
// "led" added to a name typed without an extension, no question before replacing a file and no
// demand that the file or its folder exists. It offers the name last chosen in it, in its folder.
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
