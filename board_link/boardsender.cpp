/*
 * Runs board sends one at a time on a worker thread, which alone touches the line, and posts their
 * signals back to the owner's thread. m_busy belongs to the owner's thread, while m_running, under
 * the mutex, lets that thread wait without its event loop. The destructor requests a stop before
 * it waits for the worker.
 */
#include "boardsender.h"

#include "boardsend.h"
#include "precisepause.h"

BoardSender::BoardSender(LineFactory makeLine, QObject *parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("BoardSender"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
    // Blocking, because the call uses makeLine by reference and longestStop() reads the result
    // without a lock.
    QMetaObject::invokeMethod(
        &m_worker,
        [this, &makeLine] {
            preparePausingThread();
            ComPort1 = makeLine();
            m_longestStop = ComPort1->longestStop();
        },
        Qt::BlockingQueuedConnection);
}

BoardSender::~BoardSender()
{
    cancel();
    // Runs after any send already queued, so the line outlives that send.
    QMetaObject::invokeMethod(
        &m_worker, [this] { ComPort1.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void BoardSender::start(const LinkSettings &settings, const BoardValueTexts &texts)
{
    if (m_busy)
        return;
    m_busy = true;
    // Done before queueing: on the worker it could erase a cancel made right after start.
    m_stop.reset();
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
    }
    QMetaObject::invokeMethod(
        &m_worker, [this, settings, texts] { send(settings, texts); }, Qt::QueuedConnection);
}

void BoardSender::cancel()
{
    m_stop.request();
}

bool BoardSender::waitUntilStopped(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    return m_stopped.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return !m_running; });
}

void BoardSender::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void BoardSender::send(const LinkSettings &settings, const BoardValueTexts &texts)
{
    SendReport report;
    report.opened = [this] {
        post([this] { emit opened(); });
    };
    int rowsReported = 0;
    report.progress = [&](const SendProgress &progress) {
        // Progress also comes after every byte; only a new row count is posted.
        if (progress.rowsSent == rowsReported)
            return;
        rowsReported = progress.rowsSent;
        post([this, rows = rowsReported] { emit rowsSent(rows); });
    };
    bool completed = false;
    std::exception_ptr failure;
    try {
        completed = sendBoard(*ComPort1, settings, texts, report, &m_stop);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    m_stopped.notify_all();
    post([this, completed, failure] {
        // Cleared first, so a slot on ended can start the next send.
        m_busy = false;
        emit ended(completed, failure);
    });
}
