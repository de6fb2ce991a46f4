#include "systemfile.h"

#include "failurecodes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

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

int open(const QString &path, Access access, int &handle, Sharing)
{
    // A FIFO would hold the open until another program opens its other end; with O_NONBLOCK
    // opening for reading returns at once and opening for writing fails at once.
    const QByteArray name = nativeName(path);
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
    return ::close(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int read(int handle, char *data, int size, int &count)
{
    ssize_t n;
    do {
        n = ::read(handle, data, size_t(size));
    } while (n < 0 && errno == EINTR);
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
    return n == 0 ? FailureCode::DiskFull : FailureCode::None;
}

int writeFromStart(int handle, const char *data, int size, int &count)
{
    count = 0;
    while (count < size) {
        const ssize_t n = ::pwrite(handle, data + count, size_t(size - count), off_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failureCodeFromErrno(errno);
        if (n == 0)
            return FailureCode::DiskFull;
        count += int(n);
    }
    return FailureCode::None;
}

int cut(int handle, qint64 size)
{
    int result;
    do {
        result = ::ftruncate(handle, off_t(size));
    } while (result != 0 && errno == EINTR);
    return result == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

void syncFolderOf(const QString &path)
{
    const int folder = ::open(nativeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // Some file systems cannot sync a folder; the name is then as safe as they make it.
    ::fsync(folder);
    ::close(folder);
}

int sync(int handle)
{
    return ::fsync(handle) == 0 ? FailureCode::None : failureCodeFromErrno(errno);
}

int rewind(int handle, qint64 count)
{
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

namespace
{

// Whether the kernel's guard would let this user follow the link of the given status that lies
// in folder.
bool mayFollow(const struct stat &link, const QByteArray &folder)
{
    struct stat holder {
    };
    if (::stat(folder.constData(), &holder) != 0)
        return false;
    const bool shared = (holder.st_mode & S_ISVTX) && (holder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == holder.st_uid;
}

} // namespace

int followLinks(const QString &path, QString &target)
{
    target.clear();
    // Name by name, as the kernel walks a path, so that a link anywhere in it is judged in the
    // folder it lies in. Names after one that does not exist are taken as they stand.
    QStringList pending = QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'));
    QByteArray reached;
    int linksFollowed = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            reached.truncate(std::max<qsizetype>(reached.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray next = reached + '/' + nativeName(name);
        struct stat status {
        };
        if (::lstat(next.constData(), &status) != 0) {
            reached = next;
            break;
        }
        reached = next;
        if (!S_ISLNK(status.st_mode))
            continue;
        // A loop of links is left to the open, which fails on it as it should.
        if (++linksFollowed > 40)
            break;
        reached.truncate(reached.lastIndexOf('/'));
        if (!mayFollow(status, reached.isEmpty() ? QByteArray("/") : reached))
            return FailureCode::AccessDenied;
        std::vector<char> written(size_t(status.st_size > 0 ? status.st_size : 4095) + 1);
        const ssize_t length = ::readlink(next.constData(), written.data(), written.size());
        if (length < 0 || size_t(length) >= written.size()) {
            reached = next;
            break;
        }
        const QString linkTarget = QFile::decodeName(QByteArray(written.data(), length));
        if (linkTarget.startsWith(QLatin1Char('/')))
            reached.clear();
        pending = linkTarget.split(QLatin1Char('/')) + pending;
    }
    QString result = QFile::decodeName(reached.isEmpty() ? QByteArray("/") : reached);
    for (const QString &rest : pending) {
        if (!rest.isEmpty())
            result += QLatin1Char('/') + rest;
    }
    target = result;
    return FailureCode::None;
}

int replace(const QString &from, const QString &to)
{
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

namespace
{

// The names of the extended attributes of a file (by name) or of an open file; nullopt when they
// cannot be listed.
std::optional<std::vector<QByteArray>> attributeNames(const QByteArray &name, int handle)
{
    std::vector<char> list;
    for (;;) {
        const ssize_t size = handle >= 0 ? ::flistxattr(handle, nullptr, 0)
                                         : ::listxattr(name.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<QByteArray>{}) : std::nullopt;
        list.resize(size_t(size));
        const ssize_t got = handle >= 0 ? ::flistxattr(handle, list.data(), list.size())
                                        : ::listxattr(name.constData(), list.data(), list.size());
        if (got >= 0) {
            list.resize(size_t(got));
            break;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    std::vector<QByteArray> names;
    for (size_t start = 0; start < list.size();) {
        const QByteArray attribute(list.data() + start);
        start += size_t(attribute.size()) + 1;
        if (!attribute.isEmpty())
            names.push_back(attribute);
    }
    return names;
}

std::optional<QByteArray> attributeValue(const QByteArray &name, const QByteArray &attribute)
{
    for (;;) {
        const ssize_t size = ::getxattr(name.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got =
            ::getxattr(name.constData(), attribute.constData(), value.data(), size_t(size));
        if (got >= 0) {
            value.resize(got);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// Gives the open file exactly the extended attributes of the file named like.
bool copyAttributes(int handle, const QByteArray &like)
{
    const auto wanted = attributeNames(like, -1);
    const auto present = attributeNames({}, handle);
    if (!wanted || !present)
        return false;
    // What the new file took on by itself, as a folder's default access list, goes; the
    // security labels the system gives every new file stay.
    for (const QByteArray &attribute : *present) {
        if (std::find(wanted->begin(), wanted->end(), attribute) != wanted->end())
            continue;
        if (::fremovexattr(handle, attribute.constData()) != 0 &&
            !attribute.startsWith("security."))
            return false;
    }
    for (const QByteArray &attribute : *wanted) {
        const auto value = attributeValue(like, attribute);
        if (!value || ::fsetxattr(handle, attribute.constData(), value->constData(),
                                  size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool takeOnWhatFileIs(int handle, const QString &like)
{
    const QByteArray name = nativeName(like);
    struct stat original {
    };
    struct stat made {
    };
    if (::stat(name.constData(), &original) != 0 || ::fstat(handle, &made) != 0)
        return false;
    // Only a user the file's group takes in, or root, can give it; a changed owner or group
    // clears the set-ID bits, which the mode puts back last.
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid) &&
        ::fchown(handle, original.st_uid, original.st_gid) != 0)
        return false;
    if (!copyAttributes(handle, name))
        return false;
    return ::fchmod(handle, original.st_mode & 07777) == 0;
}

void holdAgainstRemoval(int handle)
{
    ::flock(handle, LOCK_EX | LOCK_NB);
}

void removeIfUnheld(const QString &path)
{
    const QByteArray name = nativeName(path);
    const int file = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat st {
    };
    if (::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(file);
}

} // namespace SystemFile
