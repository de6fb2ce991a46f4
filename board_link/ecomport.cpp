/*
 * Turns serial port failures into an exception carrying both error numbers and a readable message.
 * systemErrorNumber supplies a system number from Qt's kind of failure, and comPortErrorText the
 * fixed text that the constructor puts in front of it.
 */
#include "ecomport.h"

#include <cerrno>

// Error 1 with system error 2 reads "Unable to open com port (win error code: 2)"; the wording is
// the same on every platform.
EComPort::EComPort(int error, int systemError)
    : std::runtime_error(comPortErrorText(error) +
                         " (win error code: " + std::to_string(systemError) + ")"),
      m_error(error), m_systemError(systemError)
{
}

std::string comPortErrorText(int error)
{
    switch (error) {
    case EComPort::openFailed:
        return "Unable to open com port";
    case EComPort::writeFailed:
        return "WriteFile function failed";
    case EComPort::purgeFailed:
        return "PurgeComm function failed";
    case EComPort::setStateFailed:
        return "SetCommState function failed";
    case EComPort::setTimeoutsFailed:
        return "SetCommTimeouts failed";
    case EComPort::setupFailed:
        return "SetupComm function failed";
    case EComPort::modemStatusFailed:
        return "GetCommModemStatus function failed";
    // A number outside the enum still gets a text: 3 gives "Com port error 3".
    default:
        return "Com port error " + std::to_string(error);
    }
}

int systemErrorNumber(QSerialPort::SerialPortError kind)
{
    switch (kind) {
    case QSerialPort::NoError:
        return 0;
#ifdef Q_OS_WIN
    // Written as plain numbers because the errno constants differ from Windows' own codes: EACCES
    // is 13, access denied is 5.
    case QSerialPort::DeviceNotFoundError:
        return 2;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return 5;
    case QSerialPort::NotOpenError:
        return 6;
    case QSerialPort::ResourceError:
        return 22;
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
        return 31;
    case QSerialPort::UnsupportedOperationError:
        return 50;
    case QSerialPort::TimeoutError:
        return 1460;
#else
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    case QSerialPort::NotOpenError:
        return EBADF;
    // These three share EIO, so the number alone does not tell a lost device from a failed write.
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
        return EIO;
    case QSerialPort::UnsupportedOperationError:
        return EINVAL;
    case QSerialPort::TimeoutError:
        return ETIMEDOUT;
#endif
    default:
        // Kept apart from 0, which stands for no error.
        return -1;
    }
}
