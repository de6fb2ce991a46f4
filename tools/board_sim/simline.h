#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

#include <memory>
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
    void start();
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
    void readLoop();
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
    int stopPipe_[2] = {-1, -1};
    std::thread reader_;
};
