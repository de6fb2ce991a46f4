#pragma once

class QWidget;

// Closes the window when the program is told to end from outside: SIGTERM, SIGINT or SIGHUP on
// POSIX systems (a shutdown, Ctrl+C in the terminal that started it, a logout), the end of the
// session on Windows. Closing it is what the user's close does: a send stops after the byte being
// written and the port is let go before the program ends.
void closeOnEndingSignals(QWidget &window);
