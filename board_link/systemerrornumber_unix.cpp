/*
 * Maps Qt's kinds of serial port failure to errno constants, which the port code puts into the
 * exceptions it raises.
 */
#include "systemerrornumber.h"

#include <cerrno>

int systemErrorNumber(QSerialPort::SerialPortError kind)
{
    switch (kind) {
    case QSerialPort::NoError:
        return 0;
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    case QSerialPort::NotOpenError:
        return EBADF;
    // A lost device and a failed transfer share one number, so the number alone does not tell them
    // apart.
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
        return EIO;
    case QSerialPort::UnsupportedOperationError:
        return EINVAL;
    case QSerialPort::TimeoutError:
        return ETIMEDOUT;
    // No errno constant is negative, so -1 cannot be taken for one.
    default:
        return -1;
    }
}
