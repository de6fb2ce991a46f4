#pragma once

#include <QByteArray>

// The console side of the tool, one source file per platform.
namespace Console
{

// Readies standard input and output for bytes and the error output for UTF-8 text. Called
// before anything opens a file, so that a standard input the tool was started without is seen
// as such.
void prepare();
// Whether the error output is a terminal, where a progress line can be rewritten.
bool errorIsTerminal();
// What standard input holds, as bytes, read until its end or until it passes limit bytes.
// Throws std::runtime_error when it cannot be read or was closed.
QByteArray readStandardInput(qsizetype limit);
// Standard input was closed when the program started; prepare() tells.
void noteStandardInputClosed();

} // namespace Console
