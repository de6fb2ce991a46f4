#include "stopsignals.h"

#include <csignal>
#include <thread>

#include <pthread.h>

void stopOnSignals(ToolStop &stop)
{
    // Blocked here, the signals are blocked in every thread started later too, and only the
    // waiting thread takes them: it may then do what a signal handler could not.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The terminal or the session it ran in has gone.
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, &stop] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) == 0)
                stop.request();
        }
    }).detach();
}

void stopSignalsDone() {}
