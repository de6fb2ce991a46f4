#include "testfiles.h"

#include <windows.h>

#include <psapi.h>

namespace TestFiles
{

namespace
{

const wchar_t *wideName(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

bool setReadOnly(const QString &path, bool on)
{
    const DWORD attributes = GetFileAttributesW(wideName(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD changed = on ? (attributes | FILE_ATTRIBUTE_READONLY)
                             : (attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return SetFileAttributesW(wideName(path), changed) != FALSE;
}

} // namespace

// A folder's read-only attribute does not keep files out of it. A file's does, except under Wine
// run as root, which writes the file all the same: that is found out by trying.
bool makeUnwritable(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wideName(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (!setReadOnly(path, true))
        return false;
    const HANDLE file = CreateFileW(wideName(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(file);
    setReadOnly(path, false);
    return false;
}

void makeWritable(const QString &path)
{
    setReadOnly(path, false);
}

// Windows has no small file system to mount on a folder.
bool mountSmallDisk(const QString &, int)
{
    return false;
}

void unmount(const QString &) {}

// Windows has no FIFOs in its folders, and a symbolic link needs a privilege.
bool specialFilesPossible()
{
    return false;
}

bool makeFifo(const QString &)
{
    return false;
}

bool linkToEndlessDevice(const QString &)
{
    return false;
}

// Wine's ntdll has calls of its own that Windows' does not.
bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

qint64 peakMemoryKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return qint64(counters.PeakWorkingSetSize / 1024);
}

} // namespace TestFiles
