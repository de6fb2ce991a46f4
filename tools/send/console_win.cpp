#include "console.h"

#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Console
{

namespace
{

// The console behind a standard handle; none for a file or a pipe.
HANDLE consoleOf(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

// A console takes the characters themselves, whatever its code page and font: bytes in the
// console's code page would garble every letter beyond it. Whether every character went out.
bool writeToConsole(HANDLE console, const QString &text)
{
    const auto *characters = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, characters, DWORD(left), &written, nullptr) || written == 0)
            return false;
        characters += written;
        left -= qsizetype(written);
    }
    return true;
}

} // namespace

void prepare()
{
    // A board file comes through as it is, CR LF and 0x1A included.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool errorIsTerminal()
{
    return consoleOf(STD_ERROR_HANDLE) != nullptr;
}

void writeError(const QString &text)
{
    if (const HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
        std::fflush(stderr);
        writeToConsole(console, text);
        return;
    }
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void writeOutput(const QString &text)
{
    const HANDLE console = consoleOf(STD_OUTPUT_HANDLE);
    if (!console) {
        writeAll(stdout, text.toUtf8(), "standard output");
        return;
    }
    std::fflush(stdout);
    if (!writeToConsole(console, text))
        throw std::runtime_error("standard output cannot be written: I/O error " +
                                 std::to_string(GetLastError()));
}

} // namespace Console
