/*
 * Gives tests real files to work on and real obstacles to meet: write-protected files, a tiny
 * disk, a full one and a private home. Whatever is protected or mounted stays so until
 * makeWritable or unmount is called.
 */
#include "testfiles.h"

#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestFiles
{

QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

namespace
{

bool setImmutable(const QString &path, bool on)
{
    // FS_IOC ioctls need an open descriptor; O_NONBLOCK keeps the opening of a FIFO from waiting
    // for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

bool makeUnwritable(const QString &path)
{
    // Permission bits do not stop root, so root needs the immutable attribute.
    if (::geteuid() == 0)
        return setImmutable(path, true);
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Clears the write bit of owner, group and others: 0644 becomes 0444.
    return ::chmod(QFile::encodeName(path).constData(), st.st_mode & ~mode_t(0222)) == 0;
}

void makeWritable(const QString &path)
{
    if (::geteuid() == 0) {
        setImmutable(path, false);
        return;
    }
    struct stat st {
    };
    // Gives write permission back to the owner alone, so 0666 made unwritable returns as 0644.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        ::chmod(QFile::encodeName(path).constData(), st.st_mode | 0200);
}

bool mountSmallDisk(const QString &folder, int kilobytes)
{
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

// Detaches the folder at once, even while a file on it is still open.
void unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

void fillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    // QFile buffers its writes, so a full disk shows at the flush.
    while (filler.write(block) > 0 && filler.flush()) {
    }
    // The last partial block, byte by byte.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

void usePrivateHome(const QString &folder)
{
    qputenv("HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
}

} // namespace TestFiles
