#include "console.h"

#include <cstdio>

#include <unistd.h>

namespace Console
{

namespace
{

void writeText(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

void prepare() {}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void writeError(const QString &text)
{
    writeText(stderr, text);
}

void writeOutput(const QString &text)
{
    writeText(stdout, text);
}

} // namespace Console
