/*
 * Puts POSIX file calls behind integer failure codes: handles are plain file descriptors, and most
 * operations return FailureCode::None or a code made from errno. Reads and writes may transfer
 * less than asked and report the amount in count, so callers loop. The queries that take a path
 * return a plain answer instead of a code, and a failed stat gives the same answer as a missing
 * file.
 */
#include "systemfile.h"

#include "failurecodes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFile
{

namespace
{

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// A missing file and a missing folder both give ENOENT; they are told apart by their messages.
int openFailureCode(int error, const QString &path)
{
    // The folder is checked only after ENOENT. The error arrives by value, so the calls QFileInfo
    // makes here cannot change it.
    if (error == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return FailureCode::PathNotFound;
    return failureCodeFromErrno(error);
}

Kind kindOfMode(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return Kind::Regular;
    case S_IFDIR:
        return Kind::Directory;
    default:
        return Kind::Other;
    }
}

int flagsFor(Access access)
{
    switch (access) {
    case Access::Read:
        return O_RDONLY;
    case Access::Write:
        return O_WRONLY;
    case Access::CreateEmpty:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case Access::CreateNew:
        return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

} // namespace

int open(const QString &path, Access access, int &handle)
{
    // A FIFO would hold the open until another program opens its other end; with O_NONBLOCK
    // opening for reading returns at once and opening for writing fails at once.
    const QByteArray name = nativeName(path);
    // A signal can interrupt the open before it has done anything, so EINTR just means trying
    // again. The umask still narrows 0666.
    do {
        handle = ::open(name.constData(), flagsFor(access) | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return openFailureCode(errno, path);
    // Once open, reads and writes wait as usual.
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags >= 0)
        ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    return FailureCode::None;
}

int close(int handle)
{
    // Not repeated on EINTR, unlike the calls around it: the descriptor may already be released,
    // and a second close could hit a file that another thread has just been given under the same
    // number.
    return ::close(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int read(int handle, char *data, int size, int &count)
{
    ssize_t n;
    do {
        n = ::read(handle, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    // A count of 0 together with FailureCode::None is how the end of the file shows.
    count = n > 0 ? int(n) : 0;
    return n < 0 ? failureCodeFromErrno(errno) : FailureCode::None;
}

int write(int handle, const char *data, int size, int &count)
{
    ssize_t n;
    do {
        n = ::write(handle, data, size_t(size));
    } while (n < 0 && errno == EINTR);
    count = n > 0 ? int(n) : 0;
    if (n < 0)
        return failureCodeFromErrno(errno);
    // Reporting no progress as a full disk keeps callers that loop until everything is written
    // from spinning. It also means size must be above 0.
    return n == 0 ? FailureCode::DiskFull : FailureCode::None;
}

int sync(int handle)
{
    return ::fsync(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int rewind(int handle, qint64 count)
{
    // count is the distance back from the current position, so 10 moves ten bytes towards the
    // start. Pipes cannot seek and give a failure code.
    return ::lseek(handle, off_t(-count), SEEK_CUR) >= 0 ? FailureCode::None
                                                         : failureCodeFromErrno(errno);
}

Kind kindOf(int handle)
{
    struct stat st {
    };
    return ::fstat(handle, &st) == 0 ? kindOfMode(st.st_mode) : Kind::Missing;
}

Kind kindOfName(const QString &path)
{
    struct stat st {
    };
    return ::stat(nativeName(path).constData(), &st) == 0 ? kindOfMode(st.st_mode) : Kind::Missing;
}

bool nameExists(const QString &path)
{
    struct stat st {
    };
    // lstat looks at the link itself, so a symbolic link that leads nowhere still counts as an
    // existing name, while kindOfName() calls it Missing.
    return ::lstat(nativeName(path).constData(), &st) == 0;
}

int linkCount(const QString &path)
{
    struct stat st {
    };
    return ::stat(nativeName(path).constData(), &st) == 0 ? int(st.st_nlink) : 0;
}

bool ownedByOtherUser(const QString &path)
{
    struct stat st {
    };
    return ::stat(nativeName(path).constData(), &st) == 0 && st.st_uid != ::geteuid();
}

int replace(const QString &from, const QString &to)
{
    // rename swaps the name in one step, so other programs see either the old file or the new one.
    // Both paths must be on the same file system.
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0)
        return failureCodeFromErrno(errno);
    return FailureCode::None;
}

int placeIfAbsent(const QString &from, const QString &to)
{
    const QByteArray source = nativeName(from);
    const QByteArray target = nativeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return FailureCode::None;
    if (errno != EINVAL && errno != ENOSYS)
        return failureCodeFromErrno(errno);
    // A file system without that rename: a second name cannot replace an existing one either,
    // and the first one then goes.
    if (::link(source.constData(), target.constData()) != 0)
        return failureCodeFromErrno(errno);
    ::unlink(source.constData());
    return FailureCode::None;
}

void remove(const QString &path)
{
    ::unlink(nativeName(path).constData());
}

void copyPermissions(int handle, const QString &like)
{
    struct stat st {
    };
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. fchmod
    // ignores the umask, which open() could not.
    if (::stat(nativeName(like).constData(), &st) == 0)
        ::fchmod(handle, st.st_mode & 07777);
}

} // namespace SystemFile
