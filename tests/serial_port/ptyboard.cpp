/*
 * Plays the far end of a serial line on a pseudo-terminal: the constructor opens the pair, links
 * the slave under a port name and starts a thread that reads the master. That thread stores bytes
 * and arrival times under m_mutex and wakes waitForBytes(), while the switches it reads without
 * the lock are atomic. The destructor joins both threads before it closes the descriptors they
 * use.
 */
#include "ptyboard.h"

#include "portnaming.h"

#include <QDir>
#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace
{

constexpr char filler = char(0xFF);

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

PtyBoard::PtyBoard(const QString &portName, Receiver receiver)
    : m_portName(portName), m_receiver(receiver)
{
    char name[256] = {};
    int master = -1;
    if (::openpty(&master, &m_slave, name, nullptr, nullptr) == -1) {
        m_slave = -1;
        return;
    }
    m_master = master;
    m_devicePath = QString::fromLocal8Bit(name);
    // The slave end stays open here too, so that the far end reads no hang-up between sends.
    linkPort(portName, m_devicePath);
    m_reader = std::thread([this] { readLoop(); });
}

PtyBoard::~PtyBoard()
{
    // The crowder goes first: it writes to m_slave, which is closed below. The join lasts until
    // the crowder's duration is over.
    if (m_crowder.joinable())
        m_crowder.join();
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    unlinkPort(m_portName);
}

void PtyBoard::readLoop()
{
    char buffer[256];
    const int waitMilliseconds = m_receiver == Receiver::watchesClosely ? 0 : 10;
    while (!m_stop) {
        pollfd watch{m_master, POLLIN, 0};
        if (::poll(&watch, 1, waitMilliseconds) <= 0 || !(watch.revents & POLLIN))
            continue;
        qsizetype wanted = qsizetype(sizeof buffer);
        const qsizetype hangUpAt = m_hangUpAt;
        if (hangUpAt >= 0) {
            std::lock_guard lock(m_mutex);
            // Reads no further than the hang-up count: with a count of 10 and 7 received, at most
            // 3 bytes are taken. At zero or less the read is skipped and the line closes below.
            wanted = std::min(wanted, hangUpAt - m_received.size());
        }
        const ssize_t got = wanted > 0 ? ::read(m_master, buffer, size_t(wanted)) : 0;
        // Bytes taken by one read share one time.
        const qint64 at = steadyNanoseconds();
        std::lock_guard lock(m_mutex);
        for (ssize_t i = 0; i < got; ++i) {
            if (m_dropFiller && buffer[i] == filler)
                continue;
            m_received.append(buffer[i]);
            m_arrivals.push_back(at);
        }
        if (hangUpAt >= 0 && m_received.size() >= hangUpAt) {
            ::close(m_master);
            // With -1 here isValid() turns false and the destructor does not close the descriptor
            // a second time.
            m_master = -1;
            m_stop = true;
        }
        m_arrived.notify_all();
    }
}

QByteArray PtyBoard::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<qint64> PtyBoard::arrivals() const
{
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

bool PtyBoard::waitForBytes(qsizetype count, int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return m_received.size() >= count; });
}

void PtyBoard::hangUpAfter(qsizetype count)
{
    m_hangUpAt = count;
}

// tcflow acts on the terminal itself, so writes through other descriptors of the same device are
// held too.
void PtyBoard::stopOutput()
{
    ::tcflow(m_slave, TCOOFF);
}

void PtyBoard::resumeOutput()
{
    ::tcflow(m_slave, TCOON);
}

void PtyBoard::crowdFor(std::chrono::milliseconds duration)
{
    m_dropFiller = true;
    // O_NONBLOCK belongs to this one opening of the device; a program that opened the port by
    // itself keeps its own mode.
    const int flags = ::fcntl(m_slave, F_GETFL);
    ::fcntl(m_slave, F_SETFL, flags | O_NONBLOCK);
    m_crowder = std::thread([this, duration] {
        const std::vector<char> fill(4096, filler);
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
            if (::write(m_slave, fill.data(), fill.size()) < 0)
                std::this_thread::yield();
    });
}

bool PtyBoard::linkPort(const QString &portName, const QString &target)
{
    const QDir folder(portsFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    // QFile::link does not replace an existing name, so the old link has to go first.
    unlinkPort(portName);
    return QFile::link(target, folder.filePath(portName));
}

void PtyBoard::unlinkPort(const QString &portName)
{
    QFile::remove(QDir(portsFolder()).filePath(portName));
}
