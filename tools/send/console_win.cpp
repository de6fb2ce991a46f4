#include "console.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Console
{

namespace
{

// A console takes the characters themselves, whatever its code page and font: bytes in the
// console's code page would garble every letter beyond it. Anything else (a file, a pipe) gets
// UTF-8 bytes through the C library, with its CR LF line ends.
void writeText(DWORD which, std::FILE *stream, const QString &text)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fputs(text.toUtf8().constData(), stream);
        std::fflush(stream);
        return;
    }
    std::fflush(stream);
    const auto *characters = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, characters, DWORD(left), &written, nullptr) || written == 0)
            return;
        characters += written;
        left -= qsizetype(written);
    }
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
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void writeError(const QString &text)
{
    writeText(STD_ERROR_HANDLE, stderr, text);
}

void writeOutput(const QString &text)
{
    writeText(STD_OUTPUT_HANDLE, stdout, text);
}

} // namespace Console
