#pragma once

#include "bytesink.h"
#include "precisepause.h"

#include <QtGlobal>

#include <chrono>

// Paces the writes of one frame on the steady clock; each pause ends at a time fixed in advance.
// - A pause right after a write ends its length after the write began: the write itself (some
//   40 µs for a pseudo-terminal here) would otherwise be added to every pause and make a send
//   several per cent longer than its pacing. A write that takes longer than writeAllowance, such
//   as one that waited for a backed-up line, still gets its whole pause after it, less the
//   allowance.
// - A pause right after a pause ends its length after the end of the other, so that the first
//   one's lateness is not added to the second.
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
