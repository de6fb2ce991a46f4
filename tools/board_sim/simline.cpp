/*
 * Opens either a new pseudo-terminal or an existing serial device with the board's line settings,
 * and reads its bytes on a thread of its own. One of the two opening functions builds the object,
 * start() then launches readLoop(), and the destructor stops the thread before it closes what the
 * thread uses. Bytes leave through received() with a steady-clock arrival time, and the end of the
 * line is announced by lost(). For a pseudo-terminal an inotify watch counts openings and
 * closings, so that hasSender() and senderGone() can tell whether a program still holds the line.
 */
#include "simline.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// How long the reading thread stays awake after a byte or an opening: longer than any pause of a
// send at the delays the setup window offers (the frame pause, 200 ms at 20).
constexpr std::chrono::seconds awakeAfterByte{1};

std::string systemMessage(const std::string &what, int error)
{
    return what + ": " + std::strerror(error);
}

// openpty() takes no close-on-exec flag, so it is added to its descriptors afterwards.
void setCloseOnExec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Raw bytes at 9600 bits per second, 8 data bits, no parity, one stop bit, no flow control:
// the board's line settings, so every byte value passes unaltered.
void makeBoardLine(termios &settings)
{
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    // cfmakeraw() does not touch the stop bits, CRTSCTS, IXOFF or IXANY, so a device could keep
    // them from its last user. CLOCAL makes the line work without a carrier signal.
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN at 0, a read of an empty line may return 0, which deliver() takes for a hang-up.
    // With 1, the non-blocking read fails with EAGAIN instead.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

} // namespace

std::unique_ptr<SimLine> SimLine::openPseudoTerminal()
{
    std::unique_ptr<SimLine> line(new SimLine);
    // The slave end stays open as long as the object. If a sender's closing left no slave open,
    // reads of the master would fail with EIO and the line would count as lost.
    if (::openpty(&line->readFd_, &line->slaveFd_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error(systemMessage("cannot open a pseudo-terminal", errno));
    setCloseOnExec(line->readFd_);
    setCloseOnExec(line->slaveFd_);
    char name[PATH_MAX];
    if (::ptsname_r(line->readFd_, name, sizeof name) != 0)
        throw std::runtime_error(systemMessage("cannot name the pseudo-terminal", errno));
    line->devicePath_ = QString::fromLocal8Bit(name);

    termios settings{};
    if (::tcgetattr(line->slaveFd_, &settings) != 0)
        throw std::runtime_error(
            systemMessage("cannot read the pseudo-terminal's settings", errno));
    makeBoardLine(settings);
    if (::tcsetattr(line->slaveFd_, TCSANOW, &settings) != 0)
        throw std::runtime_error(systemMessage("cannot set the pseudo-terminal's settings", errno));
    ::fcntl(line->readFd_, F_SETFL, ::fcntl(line->readFd_, F_GETFL) | O_NONBLOCK);
    // Placed after openpty(), so the object's own opening of the slave is not counted as a sender.
    line->watchOpenings();
    return line;
}

std::unique_ptr<SimLine> SimLine::openDevice(const QString &path)
{
    std::unique_ptr<SimLine> line(new SimLine);
    line->devicePath_ = path;
    const QByteArray name = path.toLocal8Bit();
    const std::string shown = name.toStdString();
    // Reading only: the simulator watches a line and never drives it.
    line->readFd_ = ::open(name.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line->readFd_ < 0)
        throw std::runtime_error(systemMessage("cannot open " + shown, errno));
    if (::tcgetattr(line->readFd_, &line->savedSettings_) != 0)
        throw std::runtime_error(systemMessage(shown + " is not a serial device", errno));
    termios settings = line->savedSettings_;
    makeBoardLine(settings);
    if (::tcsetattr(line->readFd_, TCSANOW, &settings) != 0)
        throw std::runtime_error(systemMessage("cannot set the line settings of " + shown, errno));
    // Set only once the settings were really changed; a throw before this leaves the destructor
    // nothing to restore.
    line->restoreSettings_ = true;
    return line;
}

SimLine::~SimLine()
{
    // The flag stops a thread that is reading without sleep, the byte in the pipe one that sleeps
    // in poll(). The join comes before any close, so the thread never reads a closed descriptor.
    if (reader_.joinable()) {
        stopping_.store(true, std::memory_order_release);
        const char stop = 0;
        [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
        reader_.join();
    }
    for (const int fd : stopPipe_) {
        if (fd >= 0)
            ::close(fd);
    }
    // Needs readFd_ still open, so it precedes the closing.
    if (restoreSettings_)
        ::tcsetattr(readFd_, TCSANOW, &savedSettings_);
    if (openingsFd_ >= 0)
        ::close(openingsFd_);
    if (readerOpeningsFd_ >= 0)
        ::close(readerOpeningsFd_);
    if (readFd_ >= 0)
        ::close(readFd_);
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
}

// A second call while the thread exists does nothing. The pipe and the thread's watch must be
// ready before the thread starts, since readLoop() uses both without a lock.
void SimLine::start(bool stayAwake)
{
    if (reader_.joinable())
        return;
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error(systemMessage("cannot start reading", errno));
    // Without it the first byte of a send is stamped when the thread wakes for it; the line
    // works all the same.
    if (stayAwake && openingsFd_ >= 0) {
        const QByteArray path = devicePath_.toLocal8Bit();
        // The thread has an inotify queue of its own: reading from openingsFd_ would take away
        // events that readOpenings() has to count.
        readerOpeningsFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (readerOpeningsFd_ >= 0 &&
            ::inotify_add_watch(readerOpeningsFd_, path.constData(), IN_OPEN) < 0) {
            ::close(readerOpeningsFd_);
            readerOpeningsFd_ = -1;
        }
    }
    reader_ = std::thread([this, stayAwake] { readLoop(stayAwake); });
}

void SimLine::watchOpenings()
{
    // Without the watch the simulator cannot tell when a sender is done, and simply does not wait
    // for one; so a failure here is no reason to refuse the line.
    openingsFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openingsFd_ < 0)
        return;
    if (::inotify_add_watch(openingsFd_, devicePath_.toLocal8Bit().constData(),
                            IN_OPEN | IN_CLOSE) < 0) {
        ::close(openingsFd_);
        openingsFd_ = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(openingsFd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SimLine::readOpenings);
}

// Catching up may itself emit senderGone(), before this returns. On a line without the watch the
// count never rises.
bool SimLine::hasSender()
{
    // The bytes may be handled before the news of the opening that preceded them: catch up.
    if (openingsFd_ >= 0)
        readOpenings();
    return openings_ > 0;
}

void SimLine::readOpenings()
{
    alignas(inotify_event) char buffer[4096];
    ssize_t count = 0;
    // Reads until the non-blocking queue is empty. An open, close and open waiting together take
    // the count from 0 to 1, 0 and 1, so senderGone() is emitted although a sender is there again
    // at the end.
    while ((count = ::read(openingsFd_, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + count;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->mask & IN_OPEN) {
                // The count goes up per opening, and a closing at 0 is ignored: it belongs to an
                // opening made before the watch existed.
                ++openings_;
            } else if ((event->mask & IN_CLOSE) && openings_ > 0) {
                if (--openings_ == 0)
                    emit senderGone();
            }
            // Records vary in length: a fixed header, then len bytes of name.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

// Empties the queue, because events left in it would make the next poll() return at once. Needs a
// valid readerOpeningsFd_.
bool SimLine::senderOpened()
{
    alignas(inotify_event) char buffer[4096];
    bool opened = false;
    while (::read(readerOpeningsFd_, buffer, sizeof buffer) > 0)
        opened = true;
    return opened;
}

// Handles the result of the read just made and relies on its errno. False means that lost() was
// emitted and the thread must end; EAGAIN and EINTR deliver nothing and give true.
bool SimLine::deliver(const char *buffer, ssize_t count, Clock::time_point arrival)
{
    if (count > 0) {
        // QByteArray copies the bytes, so the loop can reuse its buffer while a receiver on
        // another thread still holds them.
        emit received(
            QByteArray(buffer, count),
            std::chrono::duration_cast<std::chrono::nanoseconds>(arrival.time_since_epoch())
                .count());
    } else if (count == 0) {
        emit lost(devicePath_ + QStringLiteral(": the line was hung up"));
        return false;
    } else if (errno != EAGAIN && errno != EINTR) {
        emit lost(
            QString::fromStdString(systemMessage(devicePath_.toLocal8Bit().toStdString(), errno)));
        return false;
    }
    return true;
}

// Alternates between sleeping in poll() and, until awakeUntil, reading without sleep so that a
// byte is stamped without the delay of a wake-up. Without stayAwake the deadline stays at the
// clock's minimum and the loop sleeps before each read.
void SimLine::readLoop(bool stayAwake)
{
    char buffer[4096];
    Clock::time_point awakeUntil = Clock::time_point::min();
    for (;;) {
        if (Clock::now() < awakeUntil) {
            // Reads without sleeping; giving way keeps any other thread of this processor going.
            if (stopping_.load(std::memory_order_acquire))
                return;
            const ssize_t count = ::read(readFd_, buffer, sizeof buffer);
            const Clock::time_point arrival = Clock::now();
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
                ::sched_yield();
                continue;
            }
            if (!deliver(buffer, count, arrival))
                return;
            // Only received bytes move the deadline: one at 0 s keeps the thread awake until 1 s,
            // another at 0.2 s until 1.2 s.
            awakeUntil = arrival + awakeAfterByte;
            continue;
        }
        pollfd waits[3] = {{readFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        nfds_t watched = 2;
        // Without the watch, watched stays 2 and poll() does not look at the third entry.
        if (readerOpeningsFd_ >= 0)
            waits[watched++] = {readerOpeningsFd_, POLLIN, 0};
        if (::poll(waits, watched, -1) < 0) {
            if (errno == EINTR)
                continue;
            emit lost(QString::fromStdString(systemMessage("waiting for bytes failed", errno)));
            return;
        }
        if (waits[1].revents != 0)
            return;
        // The opening comes before the sender's first byte, so the thread is already awake when
        // that byte arrives.
        if (watched > 2 && waits[2].revents != 0 && senderOpened())
            awakeUntil = Clock::now() + awakeAfterByte;
        // Any event leads to the read, including a hang-up or an error, whose cause deliver() then
        // reports.
        if (waits[0].revents == 0)
            continue;
        const ssize_t count = ::read(readFd_, buffer, sizeof buffer);
        const Clock::time_point arrival = Clock::now();
        if (!deliver(buffer, count, arrival))
            return;
        if (stayAwake && count > 0)
            awakeUntil = arrival + awakeAfterByte;
    }
}
