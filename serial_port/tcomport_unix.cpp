#include "tcomport.h"

#include "ecomport.h"
#include "portnaming.h"
#include "systemerrornumber.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// On POSIX systems the port is Qt's serial port.
struct TComPort::Device {
    QSerialPort serial;
};

namespace
{

// Bytes handed to the system that have not yet gone out on the line; -1 when the system cannot
// tell.
qint64 unsentBytes(QSerialPort &serial)
{
    int queued = 0;
    if (::ioctl(serial.handle(), TIOCOUTQ, &queued) == -1)
        return -1;
    return queued;
}

QDeadlineTimer writeDeadline(qint64 byteCount)
{
    return QDeadlineTimer(TComPort::writeTotalMultiplier * byteCount +
                          TComPort::writeTotalConstant);
}

// Bytes the system did not take must not go out later, and Qt would otherwise retry them on
// every turn of the event loop, failing again each time on a device that has gone.
[[noreturn]] void failWrite(QSerialPort &serial, int systemError)
{
    serial.clear(QSerialPort::Output);
    throw EComPort(EComPort::writeFailed, systemError);
}

// Waits until the last byte handed to the system has left the line: tcdrain also waits for what
// the kernel's queue does not count, a UART's FIFO or a USB adapter's own buffer. tcdrain has no
// time limit of its own and blocks while the line is held back, so it runs on a helper thread;
// once the deadline has passed, the output is discarded, which lets tcdrain return. False when
// the deadline passed.
bool drain(int device, const QDeadlineTimer &deadline)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool drained = false;
    std::thread helper([&] {
        ::tcdrain(device);
        std::lock_guard lock(mutex);
        drained = true;
        finished.notify_all();
    });
    bool inTime = false;
    {
        std::unique_lock lock(mutex);
        inTime = finished.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                                   [&] { return drained; });
    }
    if (!inTime)
        ::tcflush(device, TCOFLUSH);
    helper.join();
    return inTime;
}

// Lets the device go as it is. Qt's close puts back the line settings the device had before the
// port was opened, at once, whatever is still on its way out; the device is swapped for
// /dev/null under the same descriptor first, so that those settings land there and the line
// keeps its own to the end. Without /dev/null, Qt's close is left to do all.
void release(QSerialPort &serial)
{
    const int device = serial.handle();
#ifdef TIOCNXCL
    // The device may stay open elsewhere, as a pseudo-terminal's is; it must not stay exclusive.
    ::ioctl(device, TIOCNXCL);
#endif
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, device);
        ::close(nothing);
    }
    serial.close();
}

// A port's name must lead to a terminal device: a folder, a regular file, a FIFO, a device of
// another kind or a loop of links is none, and fails as such (ENOTTY) rather than with whatever
// the first call that trips over it would give. A name that leads nowhere is left to the open.
void refuseWhatIsNoTerminal(const QString &device)
{
    const QByteArray name = QFile::encodeName(device);
    struct stat st {
    };
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ELOOP)
            throw EComPort(EComPort::openFailed, ENOTTY);
        return;
    }
    if (!S_ISCHR(st.st_mode))
        throw EComPort(EComPort::openFailed, ENOTTY);
}

// Whether a character device is a terminal; asked only after the open failed, so no line of a
// real port is touched by it.
bool isTerminal(const QString &device)
{
    const int probe =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return true;
    const bool terminal = ::isatty(probe) != 0;
    ::close(probe);
    return terminal;
}

// The process a lock file names, in each form serial programs write: the number in ASCII, padded
// to ten characters or not, alone or followed by the program's name and user (uucp, cu, pppd,
// lockdev, minicom, Qt), or as four bytes of binary (old UUCP). 0 when it names none.
pid_t lockOwner(const QByteArray &bytes)
{
    // A binary number of a process has a zero among its four bytes; text has none.
    if (bytes.size() == 4 && bytes.contains('\0')) {
        qint32 number = 0;
        std::memcpy(&number, bytes.constData(), sizeof number);
        return number > 0 ? pid_t(number) : 0;
    }
    const QByteArray text = bytes.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    bool isNumber = false;
    const qint64 number = text.left(digits).toLongLong(&isNumber);
    return isNumber && number > 0 && number <= 0x7fffffff ? pid_t(number) : 0;
}

// Another program's lock on the device: while its process runs, the port is refused as busy and
// the lock is left byte for byte; a lock whose process has ended is removed, so the port can be
// taken. One this user may not remove is left to the open, which refuses it.
void respectOtherLock(const QString &device)
{
    const QString path = serialLockFile(device);
    if (path.isEmpty())
        return;
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly))
        return;
    const pid_t owner = lockOwner(lock.read(128));
    lock.close();
    if (owner == 0 || owner == ::getpid())
        return;
    if (::kill(owner, 0) == 0 || errno == EPERM)
        throw EComPort(EComPort::openFailed, EBUSY);
    QFile::remove(path);
}

} // namespace

TComPort::TComPort() : m_device(std::make_unique<Device>()) {}

TComPort::~TComPort()
{
    close();
}

bool TComPort::connected() const
{
    return m_device->serial.isOpen();
}

void TComPort::open()
{
    if (connected())
        return;
    QString device = deviceToOpen();
    if (device.isEmpty())
        throw EComPort(EComPort::openFailed, systemErrorNumber(QSerialPort::DeviceNotFoundError));
    // The lock that keeps other programs away is named after the device itself, not the link.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.isEmpty())
        device = target;
    refuseWhatIsNoTerminal(device);
    respectOtherLock(device);
    QSerialPort &serial = m_device->serial;
    serial.setPortName(device);
    serial.setBaudRate(QSerialPort::Baud9600);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    // For reading and writing, as a serial port is opened, though nothing is ever read: Qt takes
    // in at most one byte, should the event loop run while the port is open, and keeps the rest
    // queued until the close discards it.
    serial.setReadBufferSize(1);
    if (!serial.open(QIODevice::ReadWrite)) {
        int number = openFailureNumber(device, serial.error());
        if (number != EACCES && number != EBUSY && number != ENOENT && !isTerminal(device))
            number = ENOTTY;
        throw EComPort(EComPort::openFailed, number);
    }

    // A device without modem lines, such as a pseudo-terminal, refuses to set them; that is no
    // failure of the line.
    const auto lineOff = [&serial](bool done) {
        if (done || serial.error() == QSerialPort::UnsupportedOperationError)
            return;
        const int systemError = systemErrorNumber(serial.error());
        serial.close();
        throw EComPort(EComPort::setStateFailed, systemError);
    };
    lineOff(serial.setDataTerminalReady(false));
    lineOff(serial.setRequestToSend(false));
}

qint32 TComPort::write(const char *buffer, qint32 count)
{
    if (!connected())
        throw EComPort(EComPort::writeFailed, systemErrorNumber(QSerialPort::NotOpenError));
    if (count <= 0)
        return 0;
    QSerialPort &serial = m_device->serial;
    const QDeadlineTimer deadline = writeDeadline(count);
    // Written to the device itself, so that a refusal is told apart from a failure: a line that
    // another writer has just filled refuses with EAGAIN even where poll said there was room,
    // and the bytes are tried again until their time is up. Waiting here runs no event loop:
    // the window takes no input while the bytes go out.
    qint32 written = 0;
    while (written < count) {
        const ssize_t n = ::write(serial.handle(), buffer + written, size_t(count - written));
        if (n > 0) {
            written += qint32(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            failWrite(serial, errno);
        if (deadline.hasExpired())
            failWrite(serial, systemErrorNumber(QSerialPort::TimeoutError));
        pollfd watch{serial.handle(), POLLOUT, 0};
        ::poll(&watch, 1, int(deadline.remainingTime()));
    }
    return count;
}

void TComPort::finish()
{
    if (!connected())
        return;
    QSerialPort &serial = m_device->serial;
    qint64 unsent = unsentBytes(serial);
    const QDeadlineTimer deadline = writeDeadline(std::max<qint64>(unsent, 0));
    while (unsent > 0) {
        if (deadline.hasExpired())
            failWrite(serial, systemErrorNumber(QSerialPort::TimeoutError));
        // At 9600 bits per second a byte takes about a millisecond to go out.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unsent = unsentBytes(serial);
    }
    if (!drain(serial.handle(), deadline))
        failWrite(serial, systemErrorNumber(QSerialPort::TimeoutError));
    release(serial);
}

void TComPort::close()
{
    if (!connected())
        return;
    // Discarding fails on a device that has gone away; it must be released all the same, or it
    // could never be opened again.
    m_device->serial.clear(QSerialPort::AllDirections);
    release(m_device->serial);
}
