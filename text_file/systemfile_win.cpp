#include "systemfile.h"

#include "failurecodes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <windows.h>

namespace SystemFile
{

namespace
{

const wchar_t *wideName(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

Kind kindOfMode(unsigned short mode)
{
    switch (mode & _S_IFMT) {
    case _S_IFREG:
        return Kind::Regular;
    case _S_IFDIR:
        return Kind::Directory;
    default:
        return Kind::Other;
    }
}

int flagsFor(Access access)
{
    switch (access) {
    case Access::Read:
        return _O_RDONLY;
    case Access::Write:
        return _O_WRONLY;
    case Access::CreateEmpty:
        return _O_WRONLY | _O_CREAT | _O_TRUNC;
    case Access::CreateNew:
        return _O_WRONLY | _O_CREAT | _O_EXCL;
    }
    return _O_RDONLY;
}

} // namespace

int open(const QString &path, Access access, int &handle)
{
    // Text files are shared for reading only: other programs may read them meanwhile.
    if (_wsopen_s(&handle, wideName(path), flagsFor(access) | _O_BINARY | _O_NOINHERIT, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE) != 0) {
        handle = -1;
        return int(GetLastError());
    }
    return FailureCode::None;
}

int close(int handle)
{
    return _close(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int read(int handle, char *data, int size, int &count)
{
    const int n = _read(handle, data, unsigned(size));
    count = n > 0 ? n : 0;
    return n < 0 ? failureCodeFromErrno(errno) : FailureCode::None;
}

int write(int handle, const char *data, int size, int &count)
{
    const int n = _write(handle, data, unsigned(size));
    count = n > 0 ? n : 0;
    if (n < 0)
        return failureCodeFromErrno(errno);
    return n == 0 ? FailureCode::DiskFull : FailureCode::None;
}

int sync(int handle)
{
    return _commit(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int rewind(int handle, qint64 count)
{
    return _lseeki64(handle, -count, SEEK_CUR) >= 0 ? FailureCode::None
                                                    : failureCodeFromErrno(errno);
}

Kind kindOf(int handle)
{
    struct _stat64 st {
    };
    return _fstat64(handle, &st) == 0 ? kindOfMode(st.st_mode) : Kind::Missing;
}

Kind kindOfName(const QString &path)
{
    struct _stat64 st {
    };
    return _wstat64(wideName(path), &st) == 0 ? kindOfMode(st.st_mode) : Kind::Missing;
}

bool nameExists(const QString &path)
{
    return GetFileAttributesW(wideName(path)) != INVALID_FILE_ATTRIBUTES;
}

int linkCount(const QString &path)
{
    const HANDLE file =
        CreateFileW(wideName(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    return known ? int(information.nNumberOfLinks) : 0;
}

// A file's access on Windows comes from its folder's permissions, which a replacement made there
// takes on as well.
bool ownedByOtherUser(const QString &)
{
    return false;
}

int replace(const QString &from, const QString &to)
{
    if (!MoveFileExW(wideName(from), wideName(to), MOVEFILE_REPLACE_EXISTING))
        return int(GetLastError());
    return FailureCode::None;
}

int placeIfAbsent(const QString &from, const QString &to)
{
    if (MoveFileExW(wideName(from), wideName(to), 0))
        return FailureCode::None;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS ? FailureCode::FileExists : int(error);
}

void remove(const QString &path)
{
    DeleteFileW(wideName(path));
}

void copyPermissions(int, const QString &) {}

} // namespace SystemFile
