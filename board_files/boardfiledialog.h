#pragma once

#include <QString>

// The dialog a board-file command shows to choose its file.
class BoardFileDialog
{
public:
    virtual ~BoardFileDialog() = default;

    // Shows the dialog and returns when it is closed: true when a file was chosen, false when the
    // user cancelled.
    virtual bool execute() = 0;
    // The full name of the file last chosen, folder included; empty until the first choice.
    virtual QString fileName() const = 0;
};
