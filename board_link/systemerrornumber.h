#pragma once

#include <QSerialPort>

// The system's error number for a kind of failure that Qt reports. Qt does not pass on the number
// of the call that failed (errno is not reliable after it), so one table gives it:
//
//   Qt's kind                  POSIX (Linux)
//   DeviceNotFoundError        ENOENT (2)
//   PermissionError            EACCES (13)
//   OpenError                  EBUSY (16)
//   NotOpenError               EBADF (9)
//   ResourceError (lost)       EIO (5)
//   WriteError, ReadError      EIO (5)
//   UnsupportedOperationError  EINVAL (22)
//   TimeoutError               ETIMEDOUT (110)
//   NoError                    0
//   any other                  -1
int systemErrorNumber(QSerialPort::SerialPortError kind);
