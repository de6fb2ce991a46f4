#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A pseudo-terminal standing in for the board: its device is linked as a port name in the ports
// folder, and a thread reads and timestamps every byte that arrives at the far end.
class PtyBoard
{
public:
    // A receiver that watches closely never sleeps between bytes, so that it notes each one the
    // moment it arrives (for timing); otherwise it waits in poll.
    enum class Receiver { waits, watchesClosely };

    explicit PtyBoard(const QString &portName = QStringLiteral("com1"),
                      Receiver receiver = Receiver::waits);
    ~PtyBoard();
    PtyBoard(const PtyBoard &) = delete;
    PtyBoard &operator=(const PtyBoard &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_devicePath; }

    QByteArray received() const;
    // Arrival time of every byte, in nanoseconds of the steady clock.
    std::vector<qint64> arrivals() const;
    // Waits until at least count bytes have arrived or the time is up; true when they have.
    bool waitForBytes(qsizetype count, int milliseconds) const;

    // The far end goes away once count bytes have arrived, as a board that is switched off.
    void hangUpAfter(qsizetype count);
    // Stops and resumes the line's output, so that writes are not taken.
    void stopOutput();
    void resumeOutput();
    // Another writer on the line for that long: it fills whatever room the line has, the moment
    // there is any, with the byte 0xFF, which from then on is left out of what is received.
    void crowdFor(std::chrono::milliseconds duration);

    // Links the port name in the ports folder to target, replacing any link there.
    static bool linkPort(const QString &portName, const QString &target);
    static void unlinkPort(const QString &portName);

private:
    void readLoop();

    QString m_portName;
    Receiver m_receiver = Receiver::waits;
    QString m_devicePath;
    std::atomic<int> m_master = -1;
    int m_slave = -1;
    std::atomic<bool> m_stop = false;
    std::atomic<qsizetype> m_hangUpAt = -1;
    std::atomic<bool> m_dropFiller = false;
    std::thread m_crowder;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    QByteArray m_received;
    std::vector<qint64> m_arrivals;
    std::thread m_reader;
};
