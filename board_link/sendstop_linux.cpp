#include "sendstop.h"

#include <cerrno>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The futex word alone does it all here.
struct SendStop::System {
};

namespace
{

timespec monotonicTimespec(SteadyTime at)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    timespec deadline{};
    deadline.tv_sec = time_t(since.count() / 1'000'000'000);
    deadline.tv_nsec = long(since.count() % 1'000'000'000);
    return deadline;
}

} // namespace

static_assert(std::chrono::steady_clock::is_steady);
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

SendStop::SendStop() = default;
SendStop::~SendStop() = default;

void SendStop::request()
{
    m_requested.store(1, std::memory_order_release);
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&m_requested), FUTEX_WAKE_PRIVATE,
              INT_MAX, nullptr, nullptr, 0);
}

void SendStop::reset()
{
    m_requested.store(0, std::memory_order_release);
}

bool SendStop::waitUntil(SteadyTime deadline) const
{
    // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock, the steady clock's own:
    // one wake-up at the deadline, however long the pause, and none early.
    const timespec at = monotonicTimespec(deadline);
    auto *word = const_cast<std::uint32_t *>(reinterpret_cast<const std::uint32_t *>(&m_requested));
    while (!requested()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
        const long result = ::syscall(SYS_futex, word, FUTEX_WAIT_BITSET_PRIVATE, 0, &at, nullptr,
                                      FUTEX_BITSET_MATCH_ANY);
        if (result != 0 && errno == ETIMEDOUT)
            return !requested();
    }
    return false;
}

const char *SendStop::waitKind() const
{
    return "futex, to an absolute deadline";
}
