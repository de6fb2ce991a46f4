#include "precisepause.h"

#include <algorithm>
#include <cerrno>

#include <time.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;

// A thread asleep until an absolute time on the monotonic clock (the steady clock's own) wakes
// some 20 to 100 µs late once its timer slack is 1 ns. It sleeps until this long before the end
// and watches the clock for the rest: long enough to catch about half the wake-ups, short enough
// that a send's CPU time stays well under twice that of a sender that only sleeps (bench_pacing:
// watching for 100 µs cost up to 2.3 times as much at delay 1).
constexpr std::chrono::microseconds clockWatch{60};

// A stop flag is looked at this often during a long pause.
constexpr std::chrono::milliseconds stopCheck{20};

void sleepUntil(SteadyTime wake)
{
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(wake.time_since_epoch());
    timespec at{};
    at.tv_sec = time_t(since.count() / 1'000'000'000);
    at.tv_nsec = long(since.count() % 1'000'000'000);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

static_assert(Clock::is_steady);

bool pauseUntil(SteadyTime end, const std::atomic<bool> *stop)
{
    const SteadyTime wake = end - clockWatch;
    for (SteadyTime now = Clock::now(); now < wake; now = Clock::now()) {
        if (stop && *stop)
            return false;
        sleepUntil(stop ? std::min(wake, now + stopCheck) : wake);
    }
    if (stop && *stop)
        return false;
    while (Clock::now() < end) {
    }
    return true;
}

void preparePausingThread()
{
#ifdef __linux__
    // Otherwise every wake-up may come up to 50 µs later than asked, the default slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
}
