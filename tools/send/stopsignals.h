#pragma once

#include "toolstop.h"

// From now on SIGINT, SIGTERM and SIGHUP, or on Windows Ctrl+C, Ctrl+Break and the closing of the
// console, set the stop instead of ending the program, so that a send ends after the byte being
// written and lets the port go. A signal ignored when the program started stays ignored. Called
// once, before any other thread starts.
void stopOnSignals(ToolStop &stop);

// While on, nothing holds the port and nothing is to finish: a signal ends the program at once,
// as it would end a send (SIGINT by itself, the others with status 3).
void endAtOnceOnSignals(bool on);

// The program is about to end and has let its port go: a console that is closing need wait no
// longer, and an end asked for by SIGINT comes by SIGINT itself, so that a shell running the
// tool in a loop stops too.
void stopSignalsDone();
