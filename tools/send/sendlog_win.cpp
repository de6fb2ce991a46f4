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

} // namespace

void appendToLog(const QString &path, const QByteArray &line)
{
    // Appending access without the right to write anywhere else: the system puts every write at
    // the end as a whole, as O_APPEND does, where a seek and a write could be split by another's.
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), FILE_APPEND_DATA | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(path, GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.constData(), DWORD(line.size()), &written, nullptr);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok)
        fail(path, code);
    if (written != DWORD(line.size()))
        fail(path, ERROR_DISK_FULL);
}
