#pragma once

#include <QByteArray>

// The console side of the tool, one source file per platform.
namespace Console
{

// Readies standard input and output for bytes and the error output for UTF-8 text.
void prepare();
// Whether the error output is a terminal, where a progress line can be rewritten.
bool errorIsTerminal();
// Everything standard input holds, as bytes.
QByteArray readStandardInput();

} // namespace Console
