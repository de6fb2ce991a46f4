#pragma once

#include "bytesink.h"
#include "linksettings.h"

#include <chrono>

// The line a board hangs on, as a send uses it: the serial port, or whatever else carries the
// bytes to a board. Failures raise.
class BoardLine : public ByteSink
{
public:
    // Opens the line afresh for the link settings' port number.
    virtual void openFor(const LinkSettings &settings) = 0;
    // Ends a send: waits until every byte written has left the line, then releases it.
    virtual void finish() = 0;
    // Releases the line, discarding whatever has not gone out. Does nothing when it is closed.
    virtual void close() = 0;
    // The longest a stop may wait for the byte being written to be taken.
    virtual std::chrono::milliseconds longestStop() const = 0;
};
