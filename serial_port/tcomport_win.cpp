#include "tcomport.h"

#include "commanswers.h"
#include "ecomport.h"
#include "portnaming.h"

#include <windows.h>

#include <timeapi.h>

#include <optional>

// On Windows the port is the system's communications device, driven with overlapped writes.
struct TComPort::Device {
    HANDLE line = INVALID_HANDLE_VALUE;
    // Signalled when a write has finished.
    HANDLE written = nullptr;
};

static_assert(CommAnswers::notSupported == ERROR_NOT_SUPPORTED);
static_assert(CommAnswers::timedOut == ERROR_TIMEOUT);

namespace
{

// The sizes asked of the system for the receive and transmit queues.
constexpr DWORD queueSize = 1024;
// How long a write is waited for beyond its own time limit before it is taken for lost: the
// system ends it at that limit, but not every driver keeps to it.
constexpr DWORD writeWaitMargin = 5000;

[[noreturn]] void fail(int error, DWORD systemError)
{
    throw EComPort(error, int(systemError));
}

CommAnswers::LineState lineStateOf(const DCB &dcb)
{
    return {dcb.BaudRate,           dcb.ByteSize,           dcb.Parity,      dcb.StopBits,
            bool(dcb.fOutxCtsFlow), bool(dcb.fOutxDsrFlow), bool(dcb.fOutX), bool(dcb.fInX)};
}

// 9600 bits per second, 8 data bits, no parity, 1 stop bit, no flow control of any kind, DTR and
// RTS off, and every byte value passed as it is.
void applyLineSettings(HANDLE line)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(line, &dcb))
        fail(EComPort::setStateFailed, GetLastError());
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = WORD(queueSize / 4);
    dcb.XoffLim = WORD(queueSize / 4);
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    dcb.EvtChar = 0;
    if (SetCommState(line, &dcb))
        return;
    const DWORD refusal = GetLastError();
    DCB now{};
    now.DCBlength = sizeof now;
    std::optional<CommAnswers::LineState> readBack;
    if (GetCommState(line, &now))
        readBack = lineStateOf(now);
    if (!CommAnswers::lineSettingsTook(lineStateOf(dcb), refusal, readBack))
        fail(EComPort::setStateFailed, refusal);
}

// A read returns at once with what has arrived; a write is allowed its time per byte and the
// constant on top.
void applyTimeouts(HANDLE line)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = DWORD(TComPort::writeTotalMultiplier);
    timeouts.WriteTotalTimeoutConstant = DWORD(TComPort::writeTotalConstant);
    if (!SetCommTimeouts(line, &timeouts))
        fail(EComPort::setTimeoutsFailed, GetLastError());
}

// Bytes the system did not take must not go out later.
[[noreturn]] void failWrite(HANDLE line, DWORD systemError)
{
    PurgeComm(line, PURGE_TXABORT | PURGE_TXCLEAR);
    fail(EComPort::writeFailed, systemError);
}

} // namespace

TComPort::TComPort() : m_device(std::make_unique<Device>()) {}

TComPort::~TComPort()
{
    close();
}

bool TComPort::connected() const
{
    return m_device->line != INVALID_HANDLE_VALUE;
}

void TComPort::open()
{
    if (connected())
        return;
    const QString device = deviceToOpen();
    // For reading and writing, although nothing is read: some drivers refuse the line settings
    // on a port opened for writing only.
    const HANDLE line =
        CreateFileW(reinterpret_cast<const wchar_t *>(device.utf16()), GENERIC_READ | GENERIC_WRITE,
                    0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (line == INVALID_HANDLE_VALUE)
        fail(EComPort::openFailed, GetLastError());
    const HANDLE written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    try {
        if (!written)
            fail(EComPort::openFailed, GetLastError());
        if (!SetupComm(line, queueSize, queueSize))
            fail(EComPort::setupFailed, GetLastError());
        applyLineSettings(line);
        applyTimeouts(line);
    } catch (...) {
        if (written)
            CloseHandle(written);
        CloseHandle(line);
        throw;
    }
    m_device->line = line;
    m_device->written = written;
    // Windows wakes a sleeping thread on its timer tick, 15.6 ms unless a program asks for finer;
    // the pauses of a send, 2 ms at the shortest, need the finest while the port is open.
    timeBeginPeriod(1);
}

qint32 TComPort::write(const char *buffer, qint32 count)
{
    if (!connected())
        fail(EComPort::writeFailed, ERROR_INVALID_HANDLE);
    if (count <= 0)
        return 0;
    const HANDLE line = m_device->line;
    OVERLAPPED transfer{};
    transfer.hEvent = m_device->written;
    ResetEvent(transfer.hEvent);
    if (!WriteFile(line, buffer, DWORD(count), nullptr, &transfer) &&
        GetLastError() != ERROR_IO_PENDING)
        failWrite(line, GetLastError());
    // Waiting here runs no event loop: the window takes no input while the bytes go out.
    const DWORD allowed = DWORD(writeTotalMultiplier * count + writeTotalConstant);
    DWORD done = 0;
    const bool endedInTime =
        WaitForSingleObject(transfer.hEvent, allowed + writeWaitMargin) == WAIT_OBJECT_0;
    std::optional<quint32> resultError;
    if (!endedInTime) {
        // The write must be over before its buffer and event are used again.
        CancelIoEx(line, &transfer);
        GetOverlappedResult(line, &transfer, &done, TRUE);
    } else if (!GetOverlappedResult(line, &transfer, &done, FALSE)) {
        resultError = GetLastError();
    }
    if (const quint32 error =
            CommAnswers::writeFailure(endedInTime, resultError, done, DWORD(count)))
        failWrite(line, error);
    return count;
}

void TComPort::finish()
{
    if (!connected())
        return;
    // Returns once the transmit queue has gone out on the line, so the close discards nothing
    // of the send.
    if (!FlushFileBuffers(m_device->line))
        failWrite(m_device->line, GetLastError());
    close();
}

void TComPort::close()
{
    if (!connected())
        return;
    // Discarding fails on a device that has gone away; it must be released all the same, or it
    // could never be opened again.
    PurgeComm(m_device->line, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    CloseHandle(m_device->line);
    CloseHandle(m_device->written);
    m_device->line = INVALID_HANDLE_VALUE;
    m_device->written = nullptr;
    timeEndPeriod(1);
}
