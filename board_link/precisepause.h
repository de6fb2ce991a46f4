#pragma once

#include "sendstop.h"

#include <QtGlobal>

#include <chrono>

// Blocks the calling thread until the steady clock reaches the given time and returns as soon
// after as it can, never before. With a stop it also returns, false, as soon as the stop is
// requested; otherwise it returns true once the time has come.
bool pauseUntil(SteadyTime end, const SendStop *stop = nullptr);

// Blocks the calling thread for at least the given number of milliseconds, counted from the
// call; 0 or less only gives up the rest of the time slice.
void precisePause(qint64 milliseconds);

// The time a pause of the given length ends when it starts at from. Pauses beyond about 35 years
// are cut to that, so that no length overflows the clock.
SteadyTime pauseEnd(SteadyTime from, qint64 milliseconds);

// Readies the calling thread for exact pauses where the system lets a thread ask for that. A
// thread that sends calls it once.
void preparePausingThread();
