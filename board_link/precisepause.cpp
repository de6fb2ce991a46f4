/*
 * Turns a length in milliseconds into an end time on the steady clock, for pauseUntil to wait for.
 */
#include "precisepause.h"

#include <algorithm>
#include <thread>

namespace
{

// About 1.1e18 in nanoseconds, which leaves room in a signed 64-bit count for the clock's own
// value.
constexpr qint64 longestPause = qint64(1) << 40;

} // namespace

void precisePause(qint64 milliseconds)
{
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    pauseUntil(pauseEnd(std::chrono::steady_clock::now(), milliseconds));
}

SteadyTime pauseEnd(SteadyTime from, qint64 milliseconds)
{
    return from + std::chrono::milliseconds(std::clamp<qint64>(milliseconds, 0, longestPause));
}
