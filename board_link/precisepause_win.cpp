#include "precisepause.h"

#include <windows.h>

#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// The system wakes a sleeping thread late: by up to a tick of its timer (1 ms while the port is
// open and the system honours timeBeginPeriod(1), 15.6 ms otherwise) unless a high-resolution
// timer wakes it. The thread sleeps until this long before the end and watches the clock for the
// rest; a later wake-up only lengthens the pause.
constexpr std::chrono::microseconds clockWatch{750};

} // namespace

bool pauseUntil(SteadyTime end, const SendStop *stop)
{
    const SteadyTime wake = end - clockWatch;
    if (Clock::now() < wake) {
        if (stop) {
            if (!stop->waitUntil(wake))
                return false;
        } else {
            std::this_thread::sleep_until(wake);
        }
    }
    if (stop && stop->requested())
        return false;
    while (Clock::now() < end) {
    }
    return true;
}

void preparePausingThread()
{
    // Windows 11 lets the timer resolution of a process whose windows are minimized or hidden
    // fall back to 15.6 ms unless the process opts out. Older systems and Wine refuse; the
    // pauses then rely on the high-resolution timer or the raised resolution alone.
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
    state.StateMask = 0;
    SetProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state);
}
