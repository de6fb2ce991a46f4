#include "sendstop.h"

#include <windows.h>

#include <algorithm>

namespace
{

// Debian's mingw-w64 headers lack it; Windows 10 1803 and later know it.
constexpr DWORD createWaitableTimerHighResolution = 0x2;

// A timer that wakes to the tenth of a millisecond whatever the system timer's resolution, which
// Windows 11 does not raise for a process whose windows are minimized or hidden; null where the
// system has none.
HANDLE highResolutionTimer()
{
    return CreateWaitableTimerExW(
        nullptr, nullptr, CREATE_WAITABLE_TIMER_MANUAL_RESET | createWaitableTimerHighResolution,
        TIMER_ALL_ACCESS);
}

} // namespace

struct SendStop::System {
    System() = default;
    ~System()
    {
        if (timer)
            CloseHandle(timer);
        if (requested)
            CloseHandle(requested);
    }
    System(const System &) = delete;
    System &operator=(const System &) = delete;

    // Set by a request, cleared by reset.
    HANDLE requested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE timer = highResolutionTimer();
};

SendStop::SendStop() : m_system(std::make_unique<System>()) {}
SendStop::~SendStop() = default;

void SendStop::request()
{
    m_requested.store(1, std::memory_order_release);
    SetEvent(m_system->requested);
}

void SendStop::reset()
{
    m_requested.store(0, std::memory_order_release);
    ResetEvent(m_system->requested);
}

bool SendStop::waitUntil(SteadyTime deadline) const
{
    using namespace std::chrono;
    while (!requested()) {
        const auto left = duration_cast<nanoseconds>(deadline - steady_clock::now());
        if (left <= nanoseconds::zero())
            return true;
        if (m_system->timer && m_system->requested) {
            // Relative, in 100 ns units; the loop covers a timer that fires a little ahead of
            // the steady clock.
            LARGE_INTEGER due{};
            due.QuadPart = -std::max<LONGLONG>(1, LONGLONG((left.count() + 99) / 100));
            if (SetWaitableTimer(m_system->timer, &due, 0, nullptr, nullptr, FALSE)) {
                const HANDLE either[] = {m_system->requested, m_system->timer};
                WaitForMultipleObjects(2, either, FALSE, INFINITE);
                continue;
            }
        }
        // The system timer's resolution, raised while the port is open. Without an event (the
        // system had none to give) the wait sleeps in short steps and looks at the request.
        const auto milliseconds = duration_cast<std::chrono::milliseconds>(left + 999us).count();
        if (m_system->requested)
            WaitForSingleObject(m_system->requested,
                                DWORD(std::min<long long>(milliseconds, 0x7fffffff)));
        else
            Sleep(DWORD(std::min<long long>(milliseconds, 20)));
    }
    return false;
}

const char *SendStop::waitKind() const
{
    return m_system->timer ? "high-resolution waitable timer" : "event, on the raised system timer";
}
