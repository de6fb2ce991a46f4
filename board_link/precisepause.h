#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>

using SteadyTime = std::chrono::steady_clock::time_point;

// Blocks the calling thread until the steady clock reaches the given time and returns as soon
// after as it can. With a stop flag it also returns, false, within a few hundredths of a second
// of the flag being set; otherwise it returns true once the time has come.
bool pauseUntil(SteadyTime end, const std::atomic<bool> *stop = nullptr);

// Blocks the calling thread for at least the given number of milliseconds, counted from the
// call; 0 or less only gives up the rest of the time slice.
void precisePause(qint64 milliseconds);

// The time a pause of the given length ends when it starts at from. Pauses beyond about 35 years
// are cut to that, so that no length overflows the clock.
SteadyTime pauseEnd(SteadyTime from, qint64 milliseconds);

// Readies the calling thread for exact pauses where the system lets a thread ask for that. A
// thread that sends calls it once.
void preparePausingThread();
