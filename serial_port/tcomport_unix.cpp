#include "tcomport.h"

#include "ecomport.h"
#include "portlockfile.h"
#include "portnaming.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{

// Waits until the last byte handed to the system has left the line: tcdrain also waits for what
// the kernel's queue does not count, a UART's FIFO or a USB adapter's own buffer. tcdrain has no
// time limit of its own and blocks while the line is held back, so it runs on a helper thread;
// once the deadline has passed, the output is discarded, which lets tcdrain return. The thread
// starts at the first drain and stays for the port's life, woken for each one, so that a send's
// end starts no thread.
class Drainer
{
public:
    Drainer() = default;
    ~Drainer()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Drainer(const Drainer &) = delete;
    Drainer &operator=(const Drainer &) = delete;

    // False when the deadline passed.
    bool drain(int device, const QDeadlineTimer &deadline)
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        m_device = device;
        m_drained = false;
        m_changed.notify_all();
        const bool inTime =
            m_changed.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                               [this] { return m_drained; });
        if (!inTime) {
            ::tcflush(device, TCOFLUSH);
            m_changed.wait(lock, [this] { return m_drained; });
        }
        return inTime;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || m_device >= 0; });
            if (m_ending)
                return;
            const int device = std::exchange(m_device, -1);
            lock.unlock();
            ::tcdrain(device);
            lock.lock();
            m_drained = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The device to drain next, -1 for none.
    int m_device = -1;
    bool m_drained = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace

// The device opened on the system's own calls, and the lock file that tells other programs so.
struct TComPort::Device {
    int descriptor = -1;
    std::unique_ptr<PortLockFile> lock;
    Drainer drainer;

    void release();
};

namespace
{

// Bytes handed to the system that have not yet gone out on the line; -1 when the system cannot
// tell.
qint64 unsentBytes(int device)
{
    int queued = 0;
    if (::ioctl(device, TIOCOUTQ, &queued) == -1)
        return -1;
    return queued;
}

QDeadlineTimer writeDeadline(qint64 byteCount)
{
    return QDeadlineTimer(TComPort::writeTotalMultiplier * byteCount +
                          TComPort::writeTotalConstant);
}

// Bytes the system did not take must not go out later, ahead of the next ones.
[[noreturn]] void failWrite(int device, int systemError)
{
    ::tcflush(device, TCOFLUSH);
    throw EComPort(EComPort::writeFailed, systemError);
}

// A port's name must lead to a terminal device: a folder, a regular file, a FIFO, a device of
// another kind or a loop of links is none, and fails as such (ENOTTY) rather than with whatever
// the first call that trips over it would give. Only looked at, never opened: a FIFO's open
// would wait for a reader. A name that leads nowhere is left to the open.
void refuseWhatIsNoTerminal(const QByteArray &device)
{
    struct stat st {
    };
    if (::stat(device.constData(), &st) != 0) {
        if (errno == ELOOP)
            throw EComPort(EComPort::openFailed, ENOTTY);
        return;
    }
    if (!S_ISCHR(st.st_mode))
        throw EComPort(EComPort::openFailed, ENOTTY);
}

// 9600 bits per second, 8 data bits, no parity, one stop bit, no flow control of either kind,
// every byte passed as it is; a read would return at once.
void setLine(int device, termios line)
{
    ::cfmakeraw(&line);
    line.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::cfsetispeed(&line, B9600) != 0 || ::cfsetospeed(&line, B9600) != 0 ||
        ::tcsetattr(device, TCSANOW, &line) != 0)
        throw EComPort(EComPort::setStateFailed, errno);
    // A device without modem lines, such as a pseudo-terminal, refuses to set them; that is no
    // failure of the line.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(device, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        throw EComPort(EComPort::setStateFailed, errno);
}

} // namespace

TComPort::TComPort() : m_device(std::make_unique<Device>()) {}

TComPort::~TComPort()
{
    close();
}

bool TComPort::connected() const
{
    return m_device->descriptor >= 0;
}

void TComPort::open()
{
    if (connected())
        return;
    QString path = deviceToOpen();
    if (path.isEmpty())
        throw EComPort(EComPort::openFailed, ENOENT);
    // The lock that keeps other programs away is named after the device itself, not the link.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty())
        path = target;
    const QByteArray device = QFile::encodeName(path);
    refuseWhatIsNoTerminal(device);

    // For reading and writing, as a serial port is opened, though nothing is ever read; never
    // the controlling terminal, and no wait for a carrier.
    const int descriptor = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw EComPort(EComPort::openFailed, errno);
    // Until the device is the port's, it is let go untouched: exclusive use set by whoever holds
    // it stays theirs.
    const auto refuse = [descriptor](int error, int systemError) {
        ::close(descriptor);
        throw EComPort(error, systemError);
    };
    // What is no terminal refuses the terminal's call: most drivers with ENOTTY, some (the
    // random numbers' devices) with EINVAL, which means the same here.
    termios line{};
    if (::tcgetattr(descriptor, &line) != 0)
        refuse(EComPort::openFailed, errno == EINVAL ? ENOTTY : errno);
    // The kernel decides between senders of this program: the flock goes with the descriptor,
    // whatever ends the process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        refuse(EComPort::openFailed, errno == EWOULDBLOCK ? EBUSY : errno);
    std::unique_ptr<PortLockFile> lock;
    try {
        lock = std::make_unique<PortLockFile>(path);
    } catch (const EComPort &failure) {
        refuse(failure.error(), failure.systemError());
    }
    // Other programs that open the device in the ordinary way are refused while it is the port's.
    if (::ioctl(descriptor, TIOCEXCL) != 0)
        refuse(EComPort::openFailed, errno);
    m_device->descriptor = descriptor;
    m_device->lock = std::move(lock);
    try {
        setLine(descriptor, line);
    } catch (const EComPort &) {
        close();
        throw;
    }
}

qint32 TComPort::write(const char *buffer, qint32 count)
{
    if (!connected())
        throw EComPort(EComPort::writeFailed, EBADF);
    if (count <= 0)
        return 0;
    const int device = m_device->descriptor;
    // A line that another writer has just filled refuses with EAGAIN even where poll said there
    // was room, and the bytes are tried again until their time is up. Waiting here runs no
    // event loop: the window takes no input while the bytes go out. The time counts from the
    // first refusal, a moment after the call: a byte taken at once, as nearly every one is, asks
    // no clock.
    std::optional<QDeadlineTimer> deadline;
    qint32 written = 0;
    while (written < count) {
        const ssize_t n = ::write(device, buffer + written, size_t(count - written));
        if (n > 0) {
            written += qint32(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            failWrite(device, errno);
        if (!deadline)
            deadline = writeDeadline(count);
        if (deadline->hasExpired())
            failWrite(device, ETIMEDOUT);
        pollfd watch{device, POLLOUT, 0};
        ::poll(&watch, 1, int(deadline->remainingTime()));
    }
    return count;
}

void TComPort::finish()
{
    if (!connected())
        return;
    const int device = m_device->descriptor;
    qint64 unsent = unsentBytes(device);
    const QDeadlineTimer deadline = writeDeadline(std::max<qint64>(unsent, 0));
    while (unsent > 0) {
        if (deadline.hasExpired())
            failWrite(device, ETIMEDOUT);
        // At 9600 bits per second a byte takes about a millisecond to go out.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unsent = unsentBytes(device);
    }
    if (!m_device->drainer.drain(device, deadline))
        failWrite(device, ETIMEDOUT);
    m_device->release();
}

void TComPort::close()
{
    if (!connected())
        return;
    // Discarding fails on a device that has gone away; it must be released all the same, or it
    // could never be opened again.
    ::tcflush(m_device->descriptor, TCIOFLUSH);
    m_device->release();
}

// Lets the device go as it is, with no discarding: on a pseudo-terminal that would take back
// what the far end has not read yet. The line keeps the settings it was given, as the last bytes
// of a send may still be on their way out.
void TComPort::Device::release()
{
    const int device = descriptor;
    // The device may stay open elsewhere, as a pseudo-terminal's is; it must not stay exclusive.
    ::ioctl(device, TIOCNXCL);
    // The lock file goes while the flock still keeps other senders of this program away.
    lock.reset();
    ::close(device);
    descriptor = -1;
}
