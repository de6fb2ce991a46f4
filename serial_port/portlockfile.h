#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The lock files serial programs place for a device while they hold it: "LCK.." and the device's
// name under /dev, in a lock folder. Programs that keep to them never share a line.

// The process a lock file's bytes name, in each form serial programs write: the number in ASCII,
// padded to ten characters or not, alone or followed by the program's name and user (uucp, cu,
// pppd, lockdev, minicom, Qt), or as four bytes of binary (old UUCP). 0 when it names none.
qint64 lockOwner(const QByteArray &bytes);

// The lock file placed for device in the first lock folder that has one; empty when none has.
QString serialLockFile(const QString &device);

// This program's lock file on a device, for as long as the object lives. It is only ever made or
// replaced while the device's flock is held, so senders of this program never race over it.
class PortLockFile
{
public:
    // A lock that names no process may be one a program is still writing: for this many seconds
    // after its last change it counts as held.
    static constexpr qint64 unnamedLockGrace = 10;

    // Takes the lock of device, which this process holds the flock of. Another program's lock
    // whose process runs, or one naming no process that is younger than unnamedLockGrace, fails
    // as EComPort error 1 with EBUSY and is left byte for byte; a dead owner's lock is replaced
    // by this program's own, and one this user may not replace fails with EACCES.
    explicit PortLockFile(const QString &device);
    // Removes the lock, if it is still the one this object made.
    ~PortLockFile();
    PortLockFile(const PortLockFile &) = delete;
    PortLockFile &operator=(const PortLockFile &) = delete;

private:
    QString m_path;
    quint64 m_deviceNumber = 0;
    quint64 m_inode = 0;
};
