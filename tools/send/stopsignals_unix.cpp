#include "stopsignals.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace
{

std::atomic<bool> atOnce = false;
std::atomic<int> firstSignal = 0;

// The signal's own default action: the shell sees the program ended by it.
[[noreturn]] void endByInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    raise(SIGINT);
    _exit(128 + SIGINT);
}

} // namespace

void stopOnSignals(ToolStop &stop)
{
    // Blocked here, the signals are blocked in every thread started later too, and only the
    // waiting thread takes them: it may then do what a signal handler could not.
    sigset_t signals;
    sigemptyset(&signals);
    // SIGHUP: the terminal or the session it ran in has gone; nohup ignores it, and so does the
    // tool then.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {
        };
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, &stop] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                continue;
            int none = 0;
            firstSignal.compare_exchange_strong(none, signal);
            if (atOnce) {
                if (firstSignal == SIGINT)
                    endByInterrupt();
                _exit(3);
            }
            stop.request();
        }
    }).detach();
}

void endAtOnceOnSignals(bool on)
{
    atOnce = on;
    if (on && firstSignal != 0) {
        if (firstSignal == SIGINT)
            endByInterrupt();
        _exit(3);
    }
}

void stopSignalsDone()
{
    if (firstSignal == SIGINT)
        endByInterrupt();
}
