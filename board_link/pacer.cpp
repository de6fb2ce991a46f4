/*
 * Passes bytes on and times the pauses between them, raising Stopped once a stop is requested.
 */
#include "pacer.h"

#include <thread>

void Pacer::writeByte(char byte)
{
    stopIfAsked();
    m_port.writeByte(byte);
    m_pauseFrom = std::chrono::steady_clock::now();
}

void Pacer::pause(qint64 milliseconds)
{
    if (milliseconds <= 0) {
        std::this_thread::yield();
        m_pauseFrom = std::chrono::steady_clock::now();
        stopIfAsked();
        return;
    }
    // Counts from the stored moment, not from now, so that a late wake-up does not add to the next
    // pause.
    m_pauseFrom = pauseEnd(m_pauseFrom, milliseconds);
    if (!pauseUntil(m_pauseFrom, m_stop))
        throw Stopped();
}

void Pacer::stopIfAsked() const
{
    if (m_stop && m_stop->requested())
        throw Stopped();
}
