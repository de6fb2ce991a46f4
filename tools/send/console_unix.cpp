#include "console.h"

#include <fcntl.h>
#include <unistd.h>

namespace Console
{

void prepare()
{
    // A file opened later would take the free descriptor 0 and be read as standard input.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1) {
        noteStandardInputClosed();
        ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

void writeError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void writeOutput(const QString &text)
{
    writeAll(stdout, text.toUtf8(), "standard output");
}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace Console
