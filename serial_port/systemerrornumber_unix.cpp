#include "systemerrornumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

int systemErrorNumber(QSerialPort::SerialPortError kind)
{
    switch (kind) {
    case QSerialPort::NoError:
        return 0;
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    case QSerialPort::NotOpenError:
        return EBADF;
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
        return EIO;
    case QSerialPort::UnsupportedOperationError:
        return EINVAL;
    case QSerialPort::TimeoutError:
        return ETIMEDOUT;
    default:
        return -1;
    }
}

QString serialLockFile(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList folders{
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
    for (const QString &folder : folders) {
        const QString path = folder + QStringLiteral("/LCK..") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

int openFailureNumber(const QString &device, QSerialPort::SerialPortError kind)
{
    if (kind != QSerialPort::PermissionError)
        return systemErrorNumber(kind);
    // Opened without becoming the controlling terminal and without waiting for a carrier, then
    // let go at once. A held port is open already, so its lines do not change; any other sees
    // no more than the opening Qt would have made.
    const int probe =
        ::open(QFile::encodeName(device).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return errno;
    ::close(probe);

    // The lock's first line is the number of the process that placed it.
    QFile lock(serialLockFile(device));
    bool isNumber = false;
    const qint64 holder =
        lock.open(QIODevice::ReadOnly) ? lock.readLine(32).trimmed().toLongLong(&isNumber) : 0;
    const bool holderRuns =
        isNumber && holder > 0 && (::kill(pid_t(holder), 0) == 0 || errno == EPERM);
    return holderRuns ? EBUSY : EACCES;
}
