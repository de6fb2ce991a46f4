#pragma once

#include <QSerialPort>

#include <stdexcept>
#include <string>

// A failure of the serial port: the port's error number, the system's error number of the failed
// call (-1 where there is none) and the message "<text> (win error code: <number>)".
class EComPort : public std::runtime_error
{
public:
    enum Error {
        openFailed = 1,
        writeFailed = 2,
        purgeFailed = 5,
        setStateFailed = 7,
        setTimeoutsFailed = 8,
        setupFailed = 9,
        modemStatusFailed = 11,
    };

    EComPort(int error, int systemError);

    int error() const { return m_error; }
    int systemError() const { return m_systemError; }

private:
    int m_error = 0;
    int m_systemError = -1;
};

// The fixed text of an error number, such as "Unable to open com port" for 1.
std::string comPortErrorText(int error);

// The system's error number for a kind of failure that Qt reports. Qt does not pass on the number
// of the call that failed (errno is not reliable after it), so one table gives it:
//
//   Qt's kind                  Linux and other POSIX      Windows
//   DeviceNotFoundError        ENOENT (2 on Linux)        2    ERROR_FILE_NOT_FOUND
//   PermissionError            EACCES (13)                5    ERROR_ACCESS_DENIED
//   OpenError                  EBUSY (16)                 5    ERROR_ACCESS_DENIED
//   NotOpenError               EBADF (9)                  6    ERROR_INVALID_HANDLE
//   ResourceError (lost)       EIO (5)                    22   ERROR_BAD_COMMAND
//   WriteError, ReadError      EIO (5)                    31   ERROR_GEN_FAILURE
//   UnsupportedOperationError  EINVAL (22)                50   ERROR_NOT_SUPPORTED
//   TimeoutError               ETIMEDOUT (110)            1460 ERROR_TIMEOUT
//   NoError                    0                          0
//   any other                  -1                         -1
int systemErrorNumber(QSerialPort::SerialPortError kind);
