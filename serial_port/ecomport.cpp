/*
 * Builds the exception's message once, at construction, from the port error's fixed text and the
 * system's number. EComPort(1, 2) reads "Unable to open com port (win error code: 2)".
 */
#include "ecomport.h"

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
    // A number without a text of its own still gives a message: 3 becomes "Com port error 3".
    default:
        return "Com port error " + std::to_string(error);
    }
}
