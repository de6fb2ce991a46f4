#include "portlockfile.h"

#include "ecomport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The folders serial programs look in for locks, in the order Qt's serial programs choose the
// first they may write for their own.
const QStringList &lockFolders()
{
    static const QStringList folders{
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
        QDir::tempPath(),
    };
    return folders;
}

QString lockName(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

// A lock file as it was found: which file it is, when it last changed and what it says.
struct FoundLock {
    bool exists = false;
    bool readable = false;
    dev_t deviceNumber = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t changed = 0;
    QByteArray bytes;

    bool sameFileAs(const FoundLock &other) const
    {
        return exists && other.exists && deviceNumber == other.deviceNumber &&
               inode == other.inode && size == other.size && changed == other.changed &&
               readable == other.readable && bytes == other.bytes;
    }
};

FoundLock readLock(const QByteArray &path)
{
    FoundLock found;
    struct stat status {
    };
    if (::lstat(path.constData(), &status) != 0)
        return found;
    found.exists = true;
    found.deviceNumber = status.st_dev;
    found.inode = status.st_ino;
    found.size = status.st_size;
    found.changed = status.st_mtime;
    if (!S_ISREG(status.st_mode))
        return found;
    const int file = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return found;
    struct stat opened {
    };
    if (::fstat(file, &opened) == 0 && opened.st_ino == status.st_ino &&
        opened.st_dev == status.st_dev) {
        char buffer[128];
        ssize_t got = 0;
        found.readable = true;
        while (found.bytes.size() < qsizetype(sizeof buffer) &&
               (got = ::read(file, buffer, sizeof buffer - size_t(found.bytes.size()))) > 0)
            found.bytes.append(buffer, qsizetype(got));
        if (got < 0)
            found.readable = false;
    }
    ::close(file);
    return found;
}

bool processRuns(qint64 process)
{
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

// Whether a lock stands for a program that holds the port now.
bool isHeld(const FoundLock &lock)
{
    const qint64 owner = lock.readable ? lockOwner(lock.bytes) : 0;
    if (owner == ::getpid())
        return false;
    if (owner > 0)
        return processRuns(owner);
    const qint64 age = qint64(std::time(nullptr)) - qint64(lock.changed);
    return age > -PortLockFile::unnamedLockGrace && age < PortLockFile::unnamedLockGrace;
}

// The first folder a lock may be placed in.
QString writableLockFolder()
{
    for (const QString &folder : lockFolders()) {
        const QByteArray name = QFile::encodeName(folder);
        struct stat status {
        };
        if (::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
            ::access(name.constData(), R_OK | W_OK | X_OK) == 0)
            return folder;
    }
    return {};
}

[[noreturn]] void fail(int systemError)
{
    throw EComPort(EComPort::openFailed, systemError);
}

// This process's lock, written whole under a name of its own in folder, readable by all:
// "%10d\n", the form of the lock files of UUCP and of the Linux file system standard.
QByteArray writeFreshLock(const QString &folder)
{
    QByteArray name = QFile::encodeName(folder) + "/LTMP.XXXXXX";
    const int file = ::mkstemp(name.data());
    if (file < 0)
        fail(errno);
    ::fcntl(file, F_SETFD, FD_CLOEXEC);
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", int(::getpid()));
    const bool written = ::fchmod(file, 0644) == 0 && ::write(file, text, size_t(length)) == length;
    const int error = errno;
    ::close(file);
    if (!written) {
        ::unlink(name.constData());
        fail(error);
    }
    return name;
}

} // namespace

qint64 lockOwner(const QByteArray &bytes)
{
    // A binary number of a process has a zero among its four bytes; text has none.
    if (bytes.size() == 4 && bytes.contains('\0')) {
        qint32 number = 0;
        std::memcpy(&number, bytes.constData(), sizeof number);
        return number > 0 ? number : 0;
    }
    const QByteArray text = bytes.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    bool isNumber = false;
    const qint64 number = text.left(digits).toLongLong(&isNumber);
    return isNumber && number > 0 && number <= 0x7fffffff ? number : 0;
}

QString serialLockFile(const QString &device)
{
    const QString name = lockName(device);
    for (const QString &folder : lockFolders()) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat status {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
            return path;
    }
    return {};
}

PortLockFile::PortLockFile(const QString &device)
{
    // Another program may place or remove its lock between two looks; a few turns settle it.
    for (int turn = 0; turn < 4; ++turn) {
        const QString existing = serialLockFile(device);
        if (existing.isEmpty()) {
            const QString folder = writableLockFolder();
            if (folder.isEmpty())
                fail(EACCES);
            const QByteArray fresh = writeFreshLock(folder);
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + lockName(device));
            // link, unlike rename, fails when the name is taken: a lock placed meanwhile stays.
            const bool linked = ::link(fresh.constData(), path.constData()) == 0;
            const int error = errno;
            ::unlink(fresh.constData());
            if (!linked && error == EEXIST)
                continue;
            if (!linked)
                fail(error);
            m_path = QFile::decodeName(path);
            break;
        }
        const QByteArray path = QFile::encodeName(existing);
        const FoundLock found = readLock(path);
        if (!found.exists)
            continue;
        if (isHeld(found))
            fail(EBUSY);
        // A dead owner's lock: replaced only while it is still the very file found dead, never
        // removed first, so that no other program's fresh lock is lost.
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        const QByteArray fresh = writeFreshLock(existing.left(slash));
        if (!readLock(path).sameFileAs(found)) {
            ::unlink(fresh.constData());
            continue;
        }
        if (::rename(fresh.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            // Another user's lock in a folder with the sticky bit, or a folder this user may
            // not write: the lock is that user's or root's to remove.
            fail(error == EPERM ? EACCES : error);
        }
        m_path = existing;
        break;
    }
    if (m_path.isEmpty())
        fail(EBUSY);
    struct stat status {
    };
    if (::lstat(QFile::encodeName(m_path).constData(), &status) == 0) {
        m_deviceNumber = status.st_dev;
        m_inode = status.st_ino;
    }
}

PortLockFile::~PortLockFile()
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat status {
    };
    if (::lstat(path.constData(), &status) == 0 && status.st_dev == m_deviceNumber &&
        status.st_ino == m_inode)
        ::unlink(path.constData());
}
