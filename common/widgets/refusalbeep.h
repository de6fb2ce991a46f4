#pragma once

#include <functional>

// The answer to a character a field refuses: the system's beep, or what a test puts in its place.
class RefusalBeep
{
public:
    static void sound();
    // An empty handler restores the system's beep.
    static void setHandler(std::function<void()> handler);
};
