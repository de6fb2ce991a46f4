#include "stopsignals.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>

namespace
{

ToolStop *theStop = nullptr;
std::atomic<bool> done = false;
std::atomic<bool> atOnce = false;

// Windows ends the process as soon as the handler of a closing console returns, so it waits
// there until the port has been let go, within the few seconds Windows allows.
constexpr auto closingWait = std::chrono::seconds(4);

BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (atOnce)
        ExitProcess(3);
    theStop->request();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    const auto until = std::chrono::steady_clock::now() + closingWait;
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return TRUE;
}

} // namespace

void stopOnSignals(ToolStop &stop)
{
    theStop = &stop;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void endAtOnceOnSignals(bool on)
{
    atOnce = on;
    if (on && theStop->requested())
        ExitProcess(3);
}

void stopSignalsDone()
{
    done = true;
}
