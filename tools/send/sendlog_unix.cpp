#include "sendlog.h"

#include "failurecodes.h"
#include "systemfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{

[[noreturn]] void fail(const QString &path, int code)
{
    throw SendLogFailure(QStringLiteral("the log %1 cannot be written: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(code)))
                             .toStdString());
}

} // namespace

void appendToLog(const QString &path, const QByteArray &line)
{
    // A link another user planted in a shared folder is not followed, as a save does not follow
    // it: the line would land in whatever file of this user's the link names.
    QString target;
    if (SystemFile::followLinks(path, target) == FailureCode::AccessDenied)
        fail(path, EACCES);
    const QByteArray name = QFile::encodeName(path);
    int handle = -1;
    do {
        handle =
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        fail(path, errno);
    // One write: with O_APPEND the system places it at the end as a whole, whoever else appends.
    ssize_t written = -1;
    do {
        written = ::write(handle, line.constData(), size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    const int code = errno;
    ::close(handle);
    if (written < 0)
        fail(path, code);
    if (written != line.size())
        fail(path, ENOSPC);
}
