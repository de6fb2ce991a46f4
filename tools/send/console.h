#pragma once

#include <QByteArray>
#include <QString>

// The console side of the tool, one source file per platform.
namespace Console
{

// Readies standard input and output for bytes.
void prepare();
// Writes text to the error output, or to standard output: to a console as its characters, so
// that Turkish letters show in any console font and code page; elsewhere as UTF-8 bytes.
void writeError(const QString &text);
void writeOutput(const QString &text);
// Whether the error output is a terminal, where a progress line can be rewritten.
bool errorIsTerminal();
// Everything standard input holds, as bytes.
QByteArray readStandardInput();

} // namespace Console
