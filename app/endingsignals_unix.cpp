/*
 * Turns a signal into an ordinary window close. The handler only writes a byte into a socket pair;
 * the event loop sees the other end readable and closes the window from there, where Qt calls are
 * allowed.
 */
#include "endingsignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The handler may do next to nothing; it hands the signal on through a socket that the event
// loop watches.
int signalSocket[2] = {-1, -1};

void noteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

void closeOnEndingSignals(QWidget &window)
{
    // The pair comes before the handlers, which write to it. Without it the signals keep their
    // current effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        // Empties the non-blocking socket, so signals that pile up share one close.
        while (::read(signalSocket[1], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    struct sigaction action {
    };
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
