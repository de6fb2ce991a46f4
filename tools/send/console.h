#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// The console side of the tool, one source file per platform.
namespace Console
{

// Readies standard input and output for bytes. Called before anything opens a file, so that a
// standard input the tool was started without is seen as such.
void prepare();
// Writes text to the error output: to a console as its characters, so that Turkish letters show
// in any console font and code page; elsewhere as UTF-8 bytes.
void writeError(const QString &text);
// Writes text to standard output as writeError writes it, all of it or a failure: a listing cut
// short by a full disk or a closed pipe must not pass for a whole one. Throws std::runtime_error.
void writeOutput(const QString &text);
// Whether the error output is a terminal, where a progress line can be rewritten.
bool errorIsTerminal();
// What standard input holds, as bytes, read until its end or until it passes limit bytes.
// Throws std::runtime_error when it cannot be read or was closed.
QByteArray readStandardInput(qsizetype limit);
// Standard input was closed when the program started; prepare() tells.
void noteStandardInputClosed();

// Writes and flushes every byte, for the platforms' files. Throws std::runtime_error naming the
// stream when it cannot.
void writeAll(std::FILE *stream, const QByteArray &bytes, const char *streamName);

} // namespace Console
