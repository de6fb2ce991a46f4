#include "systemfile.h"

#include "failurecodes.h"

#include <QFileInfo>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace SystemFile
{

namespace
{

const wchar_t *wideName(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

HANDLE systemHandle(int handle)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(handle));
}

// The failure code of the call that just failed: Windows' own number, which the codes follow.
int lastFailure()
{
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_DISK_FULL)
        return FailureCode::DiskFull;
    return error == ERROR_SUCCESS ? FailureCode::DeviceError : int(error);
}

// A name such as "COM1", "NUL" or "\\.\COM1" stands for a device, whatever folder it is in.
bool namesDevice(const QString &path)
{
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(wideName(path), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    return QStringView(reinterpret_cast<const char16_t *>(full), qsizetype(length))
        .startsWith(u"\\\\.\\");
}

Kind kindOfHandle(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info))
            return Kind::Missing;
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::Regular;
    }
    case FILE_TYPE_UNKNOWN:
        return GetLastError() == NO_ERROR ? Kind::Other : Kind::Missing;
    default:
        return Kind::Other;
    }
}

} // namespace

int open(const QString &path, Access access, int &handle, Sharing sharing)
{
    handle = -1;
    DWORD rights = GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    switch (access) {
    case Access::Read:
        rights = GENERIC_READ;
        break;
    case Access::Write:
        break;
    case Access::CreateEmpty:
        disposition = CREATE_ALWAYS;
        break;
    case Access::CreateNew:
        disposition = CREATE_NEW;
        break;
    }
    // Text files are shared for reading only: other programs may read one meanwhile, none may
    // write it, and the open fails while another program holds it in a way that conflicts. A
    // reading that shares with everyone opens beside an editor holding the file for writing.
    const DWORD shared = access == Access::Read && sharing == Sharing::Everyone
                             ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                             : FILE_SHARE_READ;
    const HANDLE file = CreateFileW(wideName(path), rights, shared, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastFailure();
    handle = _open_osfhandle(reinterpret_cast<intptr_t>(file),
                             _O_BINARY | (access == Access::Read ? _O_RDONLY : 0));
    if (handle < 0) {
        CloseHandle(file);
        return FailureCode::TooManyOpenFiles;
    }
    return FailureCode::None;
}

int close(int handle)
{
    // _close releases the system's handle along with the number.
    SetLastError(ERROR_SUCCESS);
    return _close(handle) == 0 ? FailureCode::None : lastFailure();
}

int read(int handle, char *data, int size, int &count)
{
    DWORD done = 0;
    const BOOL ok = ReadFile(systemHandle(handle), data, DWORD(size), &done, nullptr);
    count = ok ? int(done) : 0;
    // A pipe whose writer has gone ends like a file.
    if (ok || GetLastError() == ERROR_BROKEN_PIPE)
        return FailureCode::None;
    return lastFailure();
}

int write(int handle, const char *data, int size, int &count)
{
    DWORD done = 0;
    const BOOL ok = WriteFile(systemHandle(handle), data, DWORD(size), &done, nullptr);
    count = ok ? int(done) : 0;
    if (!ok)
        return lastFailure();
    return done == 0 ? FailureCode::DiskFull : FailureCode::None;
}

int writeFromStart(int handle, const char *data, int size, int &count)
{
    count = 0;
    while (count < size) {
        OVERLAPPED at{};
        at.Offset = DWORD(count);
        DWORD done = 0;
        if (!WriteFile(systemHandle(handle), data + count, DWORD(size - count), &done, &at))
            return lastFailure();
        if (done == 0)
            return FailureCode::DiskFull;
        count += int(done);
    }
    return FailureCode::None;
}

int cut(int handle, qint64 size)
{
    LARGE_INTEGER end{};
    end.QuadPart = size;
    const HANDLE file = systemHandle(handle);
    if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
        return lastFailure();
    return FailureCode::None;
}

// The rename is made with MOVEFILE_WRITE_THROUGH, which returns only once it is on the disk.
void syncFolderOf(const QString &) {}

int sync(int handle)
{
    return FlushFileBuffers(systemHandle(handle)) ? FailureCode::None : lastFailure();
}

int rewind(int handle, qint64 count)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = -count;
    return SetFilePointerEx(systemHandle(handle), distance, nullptr, FILE_CURRENT)
               ? FailureCode::None
               : lastFailure();
}

Kind kindOf(int handle)
{
    return kindOfHandle(systemHandle(handle));
}

Kind kindOfName(const QString &path)
{
    // A device is told by its name alone: opening one can act on its own (a serial port raises
    // its modem lines).
    if (namesDevice(path))
        return Kind::Other;
    // Opened without access rights, which conflicts with no other program's sharing; through
    // symbolic links, and for folders too.
    const HANDLE file =
        CreateFileW(wideName(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Kind::Missing;
    const Kind kind = kindOfHandle(file);
    CloseHandle(file);
    return kind;
}

bool nameExists(const QString &path)
{
    // A symbolic link answers for itself, even when it leads nowhere.
    return namesDevice(path) || GetFileAttributesW(wideName(path)) != INVALID_FILE_ATTRIBUTES;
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
    if (!MoveFileExW(wideName(from), wideName(to),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastFailure();
    return FailureCode::None;
}

int placeIfAbsent(const QString &from, const QString &to)
{
    if (MoveFileExW(wideName(from), wideName(to), MOVEFILE_WRITE_THROUGH))
        return FailureCode::None;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? FailureCode::FileExists
                                                                       : lastFailure();
}

void remove(const QString &path)
{
    DeleteFileW(wideName(path));
}

bool takeOnWhatFileIs(int handle, const QString &like)
{
    // Read-only is not among them: such a file is refused before anything is written.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = GetFileAttributesW(wideName(like));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    FILE_BASIC_INFO information{};
    if (!GetFileInformationByHandleEx(systemHandle(handle), FileBasicInfo, &information,
                                      sizeof information))
        return false;
    const DWORD wanted = (information.FileAttributes & ~kept) | (attributes & kept);
    if (wanted == information.FileAttributes)
        return true;
    information.FileAttributes = wanted;
    return SetFileInformationByHandle(systemHandle(handle), FileBasicInfo, &information,
                                      sizeof information) != FALSE;
}

// Windows has no guard of its own for links in shared folders; a link is followed to its end.
int followLinks(const QString &path, QString &target)
{
    const QFileInfo info(path);
    target = path;
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    return FailureCode::None;
}

// A file open here is shared for reading only, so no other save can delete it meanwhile.
void holdAgainstRemoval(int) {}

void removeIfUnheld(const QString &path)
{
    DeleteFileW(wideName(path));
}

} // namespace SystemFile
