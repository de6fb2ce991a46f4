#include "filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace
{

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

FileStamp fileStamp(const QString &path)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = status.st_size;
    stamp.modified = nanoseconds(status.st_mtim);
    // The status change time moves on every write too, even within the modification time's
    // granularity.
    stamp.changed = nanoseconds(status.st_ctim);
    stamp.identity = (quint64(status.st_dev) << 32) ^ quint64(status.st_ino);
    return stamp;
}
