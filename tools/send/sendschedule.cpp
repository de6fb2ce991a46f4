/*
 * Weighs the period, the port retry and the settling of a changed file against times the caller
 * passes in; sendStarted resets all three.
 */
#include "sendschedule.h"

#include <algorithm>

void SendSchedule::fileSeen(const FileStamp &stamp, Time now)
{
    // Looks at an unchanged file must not restart the settle time, or it would never run out.
    if (stamp != m_seen) {
        m_seen = stamp;
        m_seenSince = now;
    }
}

void SendSchedule::sendStarted(const FileStamp &stamp, Time now)
{
    m_started = true;
    m_lastStart = now;
    m_sent = stamp;
    m_seen = stamp;
    m_seenSince = now;
    // Without this, due would stay true after a retry that succeeds.
    m_retry.reset();
}

void SendSchedule::sendFailed(Time now)
{
    m_retry = now + portRetryTime;
}

bool SendSchedule::due(Time now) const
{
    if (!m_started)
        return true;
    if (m_every && now >= m_lastStart + *m_every)
        return true;
    if (m_retry && now >= *m_retry)
        return true;
    // A file that is gone is waited for: a writer may be about to put the next one in place.
    return m_watch && m_seen != m_sent && m_seen.exists && now >= m_seenSince + settleTime;
}

SendSchedule::Time SendSchedule::nextLook(Time now, std::chrono::milliseconds pollTime) const
{
    Time next = now + pollTime;
    // With 20 ms of the period left and a 50 ms poll, the next look comes in 20 ms.
    if (m_every && m_started)
        next = std::min(next, std::max(now, m_lastStart + *m_every));
    if (m_retry)
        next = std::min(next, std::max(now, *m_retry));
    return next;
}
