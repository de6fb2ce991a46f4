#pragma once

#include "filestamp.h"

#include <chrono>
#include <optional>

// When ledboard-send sends again: the first send at once; with watching, once the file has
// changed and then stayed as it is for settleTime; with a period, that long after each send
// began, or at once after a send that lasted longer. Sends never overlap, so a change or a
// period that ends during a send is served after it. A send the port failed is tried again
// portRetryTime after it, until one goes out. The caller looks at the file now and then and
// tells what it saw.
class SendSchedule
{
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    static constexpr std::chrono::milliseconds settleTime{500};
    static constexpr std::chrono::milliseconds portRetryTime{2000};

    SendSchedule(bool watch, std::optional<std::chrono::milliseconds> every)
        : m_watch(watch), m_every(every)
    {
    }

    // What the file looked like at that time.
    void fileSeen(const FileStamp &stamp, Time now);
    // A send begins; it reads the file as the stamp shows it.
    void sendStarted(const FileStamp &stamp, Time now);
    // The send that began last failed for the port.
    void sendFailed(Time now);
    // Whether a send is to begin now.
    bool due(Time now) const;
    // The latest time to look again: when the period runs out, or else now plus pollTime.
    Time nextLook(Time now, std::chrono::milliseconds pollTime) const;

private:
    bool m_watch = false;
    std::optional<std::chrono::milliseconds> m_every;
    bool m_started = false;
    Time m_lastStart{};
    FileStamp m_sent;
    FileStamp m_seen;
    Time m_seenSince{};
    std::optional<Time> m_retry;
};
