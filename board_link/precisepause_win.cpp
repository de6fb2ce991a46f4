#include "precisepause.h"

#include <algorithm>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// The system wakes a sleeping thread late, by up to a tick of its timer: 1 ms while some program
// has asked for that with timeBeginPeriod(1), 15.6 ms otherwise. The thread sleeps until this long
// before the end and watches the clock for the rest; a later wake-up only lengthens the pause.
constexpr std::chrono::microseconds clockWatch{750};

// A stop flag is looked at this often during a long pause.
constexpr std::chrono::milliseconds stopCheck{20};

} // namespace

bool pauseUntil(SteadyTime end, const std::atomic<bool> *stop)
{
    const SteadyTime wake = end - clockWatch;
    for (SteadyTime now = Clock::now(); now < wake; now = Clock::now()) {
        if (stop && *stop)
            return false;
        std::this_thread::sleep_until(stop ? std::min(wake, now + stopCheck) : wake);
    }
    if (stop && *stop)
        return false;
    while (Clock::now() < end) {
    }
    return true;
}

void preparePausingThread() {}
