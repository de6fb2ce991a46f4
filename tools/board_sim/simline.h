#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

#include <atomic>
#include <chrono>
#include <memory>
#include <sys/types.h>
#include <termios.h>
#include <thread>

// The receiving end of a serial line: a pseudo-terminal made for the purpose, or an existing
// serial device being watched. A thread of its own waits for bytes and timestamps them the moment
// they arrive, so a busy window cannot bunch them together and falsify the gaps.
class SimLine : public QObject
{
    Q_OBJECT

public:
    // Both throw std::runtime_error with a message for the user when the line cannot be had.
    static std::unique_ptr<SimLine> openPseudoTerminal();
    static std::unique_ptr<SimLine> openDevice(const QString &path);
    ~SimLine() override;

    // The path a sender opens (the pseudo-terminal's slave side), or the watched device.
    QString devicePath() const { return devicePath_; }
    // Starts the reading thread. Staying awake, it reads without sleeping from a sender's opening
    // of the pseudo-terminal or a byte's arrival until a second passes without a byte: a thread
    // woken by the system runs only once its processor is awake again, which can take a good
    // part of a millisecond, and a byte stamped that late makes the gap after it look short.
    void start(bool stayAwake = false);
    // Whether some program has the pseudo-terminal open now; never for a watched device.
    bool hasSender();

signals:
    // arrivalNs: std::chrono::steady_clock time of the read, in nanoseconds.
    void received(const QByteArray &bytes, qint64 arrivalNs);
    // The device went away or failed; nothing more will arrive.
    void lost(const QString &reason);
    // The last program that had the pseudo-terminal open closed it.
    void senderGone();

private:
    SimLine() = default;
    void readLoop(bool stayAwake);
    // Hands on what a read returned; false once nothing more can arrive.
    bool deliver(const char *buffer, ssize_t count, std::chrono::steady_clock::time_point arrival);
    // Whether a sender opened the pseudo-terminal since the reading thread last looked.
    bool senderOpened();
    void watchOpenings();
    void readOpenings();

    QString devicePath_;
    int readFd_ = -1;
    // The pseudo-terminal's slave side, held open by us so that a sender closing its end after
    // every send neither hangs up the line nor has its last bytes flushed away.
    int slaveFd_ = -1;
    bool restoreSettings_ = false;
    termios savedSettings_{};
    // Opening and closing of the slave side by others, seen through inotify.
    int openingsFd_ = -1;
    int openings_ = 0;
    // The reading thread's own watch of openings of the slave side, so that it is awake for a
    // send's first byte.
    int readerOpeningsFd_ = -1;
    std::atomic<bool> stopping_ = false;
    int stopPipe_[2] = {-1, -1};
    std::thread reader_;
};
