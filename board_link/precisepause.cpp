#include "precisepause.h"

#include <algorithm>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// The system wakes a sleeping thread late, by a tenth of a millisecond as a rule and by more now
// and then; over the two hundred pauses of a send that adds up to several per cent. So the thread
// sleeps until this long before the end and watches the clock for the rest.
constexpr std::chrono::microseconds clockWatch{750};

constexpr qint64 longestPause = qint64(1) << 40;

} // namespace

void pauseUntil(SteadyTime end)
{
    const SteadyTime wake = end - clockWatch;
    while (Clock::now() < wake)
        std::this_thread::sleep_until(wake);
    while (Clock::now() < end) {
    }
}

void precisePause(qint64 milliseconds)
{
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    pauseUntil(pauseEnd(Clock::now(), milliseconds));
}

SteadyTime pauseEnd(SteadyTime from, qint64 milliseconds)
{
    return from + std::chrono::milliseconds(std::clamp<qint64>(milliseconds, 0, longestPause));
}
