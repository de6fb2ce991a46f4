#pragma once

#include "refusalbeep.h"

// Counts the beeps of refused characters while it lives.
class BeepCounter
{
public:
    BeepCounter()
    {
        RefusalBeep::setHandler([this] { ++count; });
    }
    ~BeepCounter() { RefusalBeep::setHandler({}); }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;

    int count = 0;
};
