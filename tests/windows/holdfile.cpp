// Holds a file open as another program would, an editor or a spreadsheet keeping the sheet it has
// open: ledboard-hold-file PATH RIGHTS SHARING, RIGHTS one of r, w, rw and SHARING one of none,
// r, rw, rwd. Prints "held" once the file is open. Each line read from standard input then is
// written over the file through the held handle, which is cut to it, as such a program saves in
// place; at the end of standard input the file is let go.
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

namespace
{

DWORD rightsNamed(const char *name)
{
    if (std::strcmp(name, "r") == 0)
        return GENERIC_READ;
    if (std::strcmp(name, "w") == 0)
        return GENERIC_WRITE;
    return GENERIC_READ | GENERIC_WRITE;
}

DWORD sharingNamed(const char *name)
{
    if (std::strcmp(name, "r") == 0)
        return FILE_SHARE_READ;
    if (std::strcmp(name, "rw") == 0)
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (std::strcmp(name, "rwd") == 0)
        return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return 0;
}

bool saveInPlace(HANDLE file, const std::string &text)
{
    DWORD written = 0;
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
           WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) &&
           written == text.size() && SetEndOfFile(file) && FlushFileBuffers(file);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: ledboard-hold-file PATH r|w|rw none|r|rw|rwd\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileA(argv[1], rightsNamed(argv[2]), sharingNamed(argv[3]), nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot hold %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string text(line);
        if (!saveInPlace(file, text)) {
            std::fprintf(stderr, "cannot write: error %lu\n", GetLastError());
            return 1;
        }
        std::puts("saved");
        std::fflush(stdout);
    }
    CloseHandle(file);
    return 0;
}
