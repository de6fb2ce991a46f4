#pragma once

#include "framedecoder.h"
#include "simoptions.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class BoardWindow;
class SimLine;

// Prints one line to standard output and flushes it, so that a reader sees it at once.
void printLine(const std::string &line);
// Prints "ledboard-sim: message" to standard error and returns the exit status.
int fail(int status, const std::string &message);

// One run of the simulator on its open line: the bytes decoded into frames, shown in the window
// or printed, and the end, after --frames frames, --idle-exit, a signal or the loss of the line.
class SimSession
{
public:
    SimSession(SimLine &line, const SimOptions &options);
    ~SimSession();
    SimSession(const SimSession &) = delete;
    SimSession &operator=(const SimSession &) = delete;

    // Shows the window or starts printing, reads, prints the device path and runs until the
    // end; the exit status.
    int run();
    // Ends at once, as a signal asks.
    void endNow();

private:
    void take(const QByteArray &bytes, qint64 arrivalNs);
    void show(const std::vector<DecodedFrame> &frames);
    void end(int status, bool awaitSender);
    void printSummary();

    SimLine &m_line;
    const SimOptions m_options;
    const bool m_windowed = !m_options.headless;
    FrameDecoder m_decoder;
    std::unique_ptr<BoardWindow> m_window;
    bool m_summaryPrinted = false;
    bool m_ending = false;
    int m_framesLeft = m_options.frameLimit.value_or(0);
    QTimer m_idleTimer;
    QTimer m_statusTimer;
};
