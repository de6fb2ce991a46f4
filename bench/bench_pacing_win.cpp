// One send of the ten rows through COM1 at a delay setting, for bench/wine_pacing.sh, which
// measures the gaps at the board's end:
//   program    the program's send (a BoardSender) from a window that is shown;
//   minimized  the same from a window that is minimized, where Windows 11 would let the timer
//              resolution fall to 15.6 ms but for the high-resolution timer;
//   plain      a plain Windows sender: WriteFile of each byte, then Sleep for its pause, with
//              timeBeginPeriod(1).
// It prints the wait the pauses used and whether the window was minimized.
//
//   bench_pacing_win program|minimized|plain [delay setting, default 1]

#include "boardsender.h"
#include "boardshape.h"
#include "linksettings.h"
#include "rowframe.h"
#include "sendstop.h"
#include "serialline.h"

#include <QApplication>
#include <QByteArrayList>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <exception>

#include <windows.h>

#include <timeapi.h>

namespace
{

QByteArrayList rowTexts(int row)
{
    return {QByteArray::number((2 * row + 1) * 314159 % 10000000).rightJustified(7, ' '),
            QByteArray::number((2 * row + 2) * 314159 % 10000000).rightJustified(7, ' ')};
}

bool plainSend(qint32 delay)
{
    const HANDLE line = CreateFileW(L"\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (line == INVALID_HANDLE_VALUE)
        return false;
    DCB settings{};
    settings.DCBlength = sizeof settings;
    GetCommState(line, &settings);
    settings.BaudRate = CBR_9600;
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    SetCommState(line, &settings);
    timeBeginPeriod(1);
    bool written = true;
    for (int row = 0; row < BoardShape::rows; ++row) {
        for (const char byte : rowFrame(rowPayload(row, rowTexts(row)))) {
            DWORD done = 0;
            written = WriteFile(line, &byte, 1, &done, nullptr) && done == 1 && written;
            Sleep(DWORD(bytePause(delay)));
        }
        Sleep(DWORD(framePause(delay)));
    }
    FlushFileBuffers(line);
    timeEndPeriod(1);
    CloseHandle(line);
    return written;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const char *mode = argc > 1 ? argv[1] : "program";
    const qint32 delay = argc > 2 ? std::atoi(argv[2]) : 1;
    if (std::strcmp(mode, "plain") == 0) {
        const bool sent = plainSend(delay);
        std::printf("plain sender: %s\n", sent ? "sent" : "failed");
        return sent ? 0 : 1;
    }

    QWidget window;
    window.resize(200, 100);
    if (std::strcmp(mode, "minimized") == 0)
        window.showMinimized();
    else
        window.show();
    QCoreApplication::processEvents();

    BoardSender sender(makeSerialLine);
    bool ended = false;
    std::exception_ptr failure;
    QObject::connect(&sender, &BoardSender::ended, [&](bool, std::exception_ptr raised) {
        ended = true;
        failure = raised;
    });
    BoardValueTexts texts;
    for (int row = 0; row < BoardShape::rows; ++row) {
        const QByteArrayList values = rowTexts(row);
        for (int value = 0; value < BoardShape::valuesPerRow; ++value)
            texts[size_t(BoardShape::valueIndex(row, value))] = values.at(value);
    }
    sender.start(LinkSettings{1, delay}, texts);
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const SendStop stop;
    std::printf("program's send, window %s: pauses waited on %s\n",
                window.isMinimized() ? "minimized" : "shown", stop.waitKind());
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &raised) {
            std::printf("failed: %s\n", raised.what());
        }
        return 1;
    }
    return 0;
}
