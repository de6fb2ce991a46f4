#pragma once

#include "boardline.h"
#include "boardshape.h"
#include "linksettings.h"
#include "sendstop.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

// Sends boards on a thread of its own, so that the thread that asks for a send (the window's)
// stays free while the bytes go out. The line lives on that thread from start to end: it is
// made, opened, written, closed and destroyed there only. A send works on copies of the link
// settings and value texts taken when it starts.
class BoardSender : public QObject
{
    Q_OBJECT

public:
    // Makes the line a board goes out on; called once, on the sending thread.
    using LineFactory = std::function<std::unique_ptr<BoardLine>()>;

    explicit BoardSender(LineFactory makeLine, QObject *parent = nullptr);
    // Stops a send that runs, closes the line if a failed send left it open and ends the thread.
    ~BoardSender() override;
    BoardSender(const BoardSender &) = delete;
    BoardSender &operator=(const BoardSender &) = delete;

    // Starts a send; does nothing while one runs.
    void start(const LinkSettings &settings, const BoardValueTexts &texts);
    // Asks the send that runs to stop: at once in a pause, else once the byte being written has
    // been taken.
    void cancel();
    // From start until ended has been emitted.
    bool busy() const { return m_busy; }
    // Waits until the sending thread is done with a send, without waiting for ended; true when
    // it is within the time.
    bool waitUntilStopped(int milliseconds);
    // The longest a stop may take, as the line tells it.
    std::chrono::milliseconds longestStop() const { return m_longestStop; }

signals:
    // The line has been opened for the send.
    void opened();
    // Each row's frame and frame pause are done; rows counts them.
    void rowsSent(int rows);
    // The send is over and the sending thread is free again: completed when every row went out,
    // neither completed nor failed when it was stopped, or failed with what it raised.
    void ended(bool completed, std::exception_ptr failure);

private:
    void send(const LinkSettings &settings, const BoardValueTexts &texts);
    // Runs on this object's own thread, later.
    void post(std::function<void()> call);

    QThread m_thread;
    QObject m_worker;
    // The program's one line, made on the sending thread.
    std::unique_ptr<BoardLine> ComPort1;
    std::chrono::milliseconds m_longestStop{0};
    SendStop m_stop;
    bool m_busy = false;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_running = false;
};
