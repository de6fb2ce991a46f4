#pragma once

#include "toolstop.h"

// From now on SIGINT, SIGTERM and SIGHUP, or on Windows Ctrl+C, Ctrl+Break and the closing of the
// console, set the stop instead of ending the program, so that a send ends after the byte being
// written and lets the port go. Called once, before any other thread starts.
void stopOnSignals(ToolStop &stop);

// The program is about to end and has let its port go: a console that is closing need wait no
// longer.
void stopSignalsDone();
