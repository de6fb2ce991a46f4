#pragma once

#include <QSerialPort>
#include <QString>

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

// The lock file that serial programs built on Qt place for a device while they hold it
// ("LCK.." and the device's name under /dev in the first lock folder that has one); empty when
// there is none.
QString serialLockFile(const QString &device);

// The system's error number for an open of device that Qt refused with the given kind. Qt
// reports a device the user may not open and a port another program holds alike, as a
// PermissionError, so the system is asked itself: it refuses a device the user may not open with
// EACCES (13) and a port another program holds exclusively with EBUSY (16). A device it lets
// this program open was refused by Qt for a lock: EBUSY while the program that placed it runs,
// EACCES for a lock left behind by a program that is gone, which only its owner may remove.
int openFailureNumber(const QString &device, QSerialPort::SerialPortError kind);
