#include "precisepause.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <time.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// A thread asleep until an absolute time on the monotonic clock wakes late, by some 5 to 150 µs
// once its timer slack is 1 ns, more on a busy machine. It sleeps until the end less the
// lateness that a quarter of its recent wake-ups stayed under, and watches the clock for the
// rest: the pauses end closer to their time than a plain sleep's while only one wake-up in four
// watches, briefly. A fixed watch that covered most wake-ups (60 µs) cost a send at delay 1 twice
// the CPU of a sender that only sleeps.
constexpr nanoseconds longestWatch = std::chrono::microseconds(100);
constexpr nanoseconds firstWatch = std::chrono::microseconds(10);
constexpr nanoseconds watchStep = std::chrono::microseconds(4);

// The estimate of that lateness: the machine's more than a thread's, so one for all threads.
std::atomic<nanoseconds::rep> watchNanoseconds = firstWatch.count();

nanoseconds watch()
{
    return nanoseconds(watchNanoseconds.load(std::memory_order_relaxed));
}

void sleepUntil(SteadyTime wake)
{
    const auto since = std::chrono::duration_cast<nanoseconds>(wake.time_since_epoch());
    timespec at{};
    at.tv_sec = time_t(since.count() / 1'000'000'000);
    at.tv_nsec = long(since.count() % 1'000'000'000);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Moves the estimate towards the lateness a quarter of the wake-ups stay under: down by three
// steps after a wake-up that came in time to watch, up by one after a later one.
void noteLateness(nanoseconds lateness)
{
    const nanoseconds was = watch();
    const nanoseconds moved = lateness < was ? was - 3 * watchStep : was + watchStep;
    watchNanoseconds.store(std::clamp(moved, nanoseconds::zero(), longestWatch).count(),
                           std::memory_order_relaxed);
}

} // namespace

static_assert(Clock::is_steady);

bool pauseUntil(SteadyTime end, const SendStop *stop)
{
    const SteadyTime wake = end - watch();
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
