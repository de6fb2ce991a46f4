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
using std::chrono::nanoseconds;

// A thread asleep until an absolute time on the monotonic clock wakes late, by some 5 to 100 µs
// once its timer slack is 1 ns. It sleeps until about its usual lateness before the end and
// watches the clock for the rest, so that most pauses end within a few µs of their time while
// the watch costs little CPU: a fixed watch long enough to cover most wake-ups (60 µs) cost a
// send at delay 1 twice the CPU of a sender that only sleeps.
constexpr nanoseconds longestWatch = std::chrono::microseconds(100);
constexpr nanoseconds firstWatch = std::chrono::microseconds(20);

// This thread's recent lateness on waking, smoothed over about eight wake-ups.
thread_local nanoseconds watch = firstWatch;

void sleepUntil(SteadyTime wake)
{
    const auto since = std::chrono::duration_cast<nanoseconds>(wake.time_since_epoch());
    timespec at{};
    at.tv_sec = time_t(since.count() / 1'000'000'000);
    at.tv_nsec = long(since.count() % 1'000'000'000);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

void noteLateness(nanoseconds lateness)
{
    watch = std::clamp(watch + (lateness - watch) / 8, nanoseconds::zero(), longestWatch);
}

} // namespace

static_assert(Clock::is_steady);

bool pauseUntil(SteadyTime end, const SendStop *stop)
{
    const SteadyTime wake = end - watch;
    if (Clock::now() < wake) {
        if (stop) {
            if (!stop->waitUntil(wake))
                return false;
        } else {
            sleepUntil(wake);
        }
        noteLateness(Clock::now() - wake);
    }
    if (stop && stop->requested())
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
