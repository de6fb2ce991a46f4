#include "simsession.h"

#include "boardwindow.h"
#include "simline.h"
#include "simreport.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace
{

constexpr int senderCloseWaitMs = 3000;
// Working out the medians for every byte would cost more than the bytes, so the window's status
// line catches up a few times a second.
constexpr int statusInterval = 100;

} // namespace

void printLine(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(int status, const std::string &message)
{
    std::fprintf(stderr, "ledboard-sim: %s\n", message.c_str());
    return status;
}

SimSession::SimSession(SimLine &line, const SimOptions &options) : m_line(line), m_options(options)
{
    QCoreApplication *application = QCoreApplication::instance();
    m_idleTimer.setSingleShot(true);
    if (m_options.idleLimit) {
        m_idleTimer.setInterval(*m_options.idleLimit);
        QObject::connect(&m_idleTimer, &QTimer::timeout, application, [this] { end(0, false); });
    }
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(statusInterval);
    QObject::connect(&m_line, &SimLine::received, application,
                     [this](const QByteArray &bytes, qint64 arrivalNs) { take(bytes, arrivalNs); });
    QObject::connect(&m_line, &SimLine::lost, application, [this](const QString &reason) {
        fail(1, reason.toStdString());
        end(1, false);
    });
}

SimSession::~SimSession() = default;

int SimSession::run()
{
    if (m_windowed) {
        m_window = std::make_unique<BoardWindow>(m_line.devicePath(), m_options.linkName);
        QObject::connect(&m_statusTimer, &QTimer::timeout, m_window.get(),
                         [this] { m_window->showStatistics(m_decoder.statistics()); });
        m_window->show();
    }
    try {
        m_line.start(m_options.exactTimes);
    } catch (const std::runtime_error &failure) {
        return fail(1, failure.what());
    }
    printLine(m_line.devicePath().toLocal8Bit().toStdString());

    const int status = QCoreApplication::exec();
    printSummary();
    return status;
}

void SimSession::endNow()
{
    m_ending = true;
    QCoreApplication::exit(0);
}

void SimSession::take(const QByteArray &bytes, qint64 arrivalNs)
{
    if (m_ending)
        return;
    const std::chrono::nanoseconds arrival(arrivalNs);
    if (m_options.frameLimit) {
        for (qsizetype i = 0; i < bytes.size() && !m_ending; ++i)
            show(m_decoder.feed(std::string_view(bytes.constData() + i, 1), arrival));
    } else {
        show(m_decoder.feed(std::string_view(bytes.constData(), bytes.size()), arrival));
    }
    if (m_options.idleLimit)
        m_idleTimer.start();
    if (m_window && !m_statusTimer.isActive())
        m_statusTimer.start();
}

void SimSession::show(const std::vector<DecodedFrame> &frames)
{
    for (const DecodedFrame &frame : frames) {
        if (m_window)
            m_window->showFrame(frame);
        else
            printLine(SimReport::frameLine(frame));
        if (m_options.frameLimit && --m_framesLeft == 0)
            end(0, true);
    }
}

// Once the end is decided, reads still queued are not taken: --frames then stops exactly after
// the last byte of its last frame. The sender is then still closing its port, and a port whose
// far side vanishes meanwhile can make it fail or spin; so the line stays until the sender has
// closed it, for a few seconds at most.
void SimSession::end(int status, bool awaitSender)
{
    if (m_ending)
        return;
    m_ending = true;
    if (!awaitSender || !m_line.hasSender()) {
        QCoreApplication::exit(status);
        return;
    }
    printSummary();
    const auto exit = [status] {
        QCoreApplication::exit(status);
    };
    QCoreApplication *application = QCoreApplication::instance();
    QObject::connect(&m_line, &SimLine::senderGone, application, exit);
    QTimer::singleShot(senderCloseWaitMs, application, exit);
}

void SimSession::printSummary()
{
    if (m_windowed || m_summaryPrinted)
        return;
    m_summaryPrinted = true;
    printLine(SimReport::summaryLine(m_decoder.statistics()));
}
