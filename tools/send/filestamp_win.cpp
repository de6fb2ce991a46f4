#include "filestamp.h"

#include <windows.h>

namespace
{

qint64 ticks(const FILETIME &time)
{
    return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

} // namespace

FileStamp fileStamp(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(reinterpret_cast<const wchar_t *>(path.utf16()),
                              GetFileExInfoStandard, &data))
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    stamp.modified = ticks(data.ftLastWriteTime);
    // A file put in place by a rename brings its own creation time.
    stamp.changed = ticks(data.ftCreationTime);
    return stamp;
}
