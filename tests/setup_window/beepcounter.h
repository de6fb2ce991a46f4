#pragma once

#include "tspinedit.h"

// Counts the beeps of refused characters while it lives.
class BeepCounter
{
public:
    BeepCounter()
    {
        TSpinEdit::setBeeper([this] { ++count; });
    }
    ~BeepCounter() { TSpinEdit::setBeeper({}); }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;

    int count = 0;
};
