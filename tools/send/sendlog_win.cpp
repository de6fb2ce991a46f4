#include "sendlog.h"

#include <windows.h>

namespace
{

[[noreturn]] void fail(const QString &path, DWORD code)
{
    throw SendLogFailure(QStringLiteral("the log %1 cannot be written (win error code: %2)")
                             .arg(path)
                             .arg(code)
                             .toStdString());
}

// A byte far beyond any log's end that the tools lock around their write: where the system's
// appending is not one step (Wine takes the end and writes there as two), two tools could
// otherwise write at the same end. Readers of the log are not held up by it.
OVERLAPPED appendersLock()
{
    OVERLAPPED at{};
    at.Offset = MAXDWORD - 1;
    at.OffsetHigh = MAXDWORD >> 1;
    return at;
}

} // namespace

void appendToLog(const QString &path, const QByteArray &line)
{
    // Appending access without the right to write anywhere else: the system puts every write at
    // the end, as O_APPEND does, where a seek and a write could be split by another's. Reading
    // is asked for only because a byte-range lock needs it.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                    FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(path, GetLastError());
    OVERLAPPED lock = appendersLock();
    // A file system without locks still takes the appending write.
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.constData(), DWORD(line.size()), &written, nullptr);
    const DWORD code = GetLastError();
    if (locked) {
        OVERLAPPED unlock = appendersLock();
        UnlockFileEx(file, 0, 1, 0, &unlock);
    }
    CloseHandle(file);
    if (!ok)
        fail(path, code);
    if (written != DWORD(line.size()))
        fail(path, ERROR_DISK_FULL);
}
