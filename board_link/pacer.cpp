#include "pacer.h"

#include <algorithm>
#include <thread>

void Pacer::writeByte(char byte)
{
    const SteadyTime began = std::chrono::steady_clock::now();
    m_port.writeByte(byte);
    m_pauseFrom = std::max(began, std::chrono::steady_clock::now() - writeAllowance);
}

void Pacer::pause(qint64 milliseconds)
{
    if (milliseconds <= 0) {
        std::this_thread::yield();
        m_pauseFrom = std::chrono::steady_clock::now();
        return;
    }
    m_pauseFrom = pauseEnd(m_pauseFrom, milliseconds);
    pauseUntil(m_pauseFrom);
}
