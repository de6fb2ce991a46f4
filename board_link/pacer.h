#pragma once

#include "bytesink.h"
#include "precisepause.h"

#include <QtGlobal>

#include <chrono>

// Paces the writes of one send on the steady clock; each pause ends at a time fixed in advance.
// - A pause right after a write counts from the moment the write returned, so the board gets the
//   whole pause after every byte however long the write took.
// - A pause right after a pause counts from the end of the other, so that the first one's
//   lateness is not added to the second.
// With a stop, a write or pause that finds it requested raises Pacer::Stopped, and a pause
// ends the moment it is: the byte being written is the last.
class Pacer : public ByteSink
{
public:
    struct Stopped {
    };

    explicit Pacer(ByteSink &port, const SendStop *stop = nullptr) : m_port(port), m_stop(stop) {}

    void writeByte(char byte) override;
    void pause(qint64 milliseconds);

private:
    void stopIfAsked() const;

    ByteSink &m_port;
    const SendStop *m_stop = nullptr;
    SteadyTime m_pauseFrom = std::chrono::steady_clock::now();
};
