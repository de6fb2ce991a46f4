/*
 * Answers for the console through POSIX, with nothing to prepare.
 */
#include "console.h"

#include <unistd.h>

namespace Console
{

void prepare() {}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}
} // namespace Console
