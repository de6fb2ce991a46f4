#pragma once

#include <atomic>

// The tool's one stop: the signals set it, and the send and the waits between sends look at it.
using ToolStop = std::atomic<bool>;

inline void requestStop(ToolStop &stop)
{
    stop = true;
}

inline bool stopRequested(const ToolStop &stop)
{
    return stop;
}
