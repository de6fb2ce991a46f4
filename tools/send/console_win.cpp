#include "console.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace
{

UINT consoleCodePage = 0;

// The code page belongs to the console, which outlives the program.
void restoreCodePage()
{
    SetConsoleOutputCP(consoleCodePage);
}

} // namespace

namespace Console
{

void prepare()
{
    // A board file comes through as it is, CR LF and 0x1A included.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Row names with Turkish letters are written as UTF-8.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreCodePage);
}

bool errorIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

} // namespace Console
