#pragma once

#include "bytesink.h"
#include "precisepause.h"

#include <QtGlobal>

#include <chrono>

// Paces the writes of a frame to a port on the steady clock. A pause right after a write ends its
// length after the write began: handing a byte to a pseudo-terminal takes some 40 µs here, and
// counted on top of every pause that made a send several per cent slower than its pacing. A write
// that takes longer than writeAllowance, such as one that waited for a backed-up line, gets the
// whole pause after it. A pause right after a pause ends its length after the end of the other,
// so that the two do not add up their lateness.
class Pacer : public ByteSink
{
public:
    static constexpr std::chrono::microseconds writeAllowance{50};

    explicit Pacer(ByteSink &port) : m_port(port) {}

    void writeByte(char byte) override;
    void pause(qint64 milliseconds);

private:
    ByteSink &m_port;
    SteadyTime m_pauseFrom = std::chrono::steady_clock::now();
};
