#pragma once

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

    // The system's number for a port that does not exist: ENOENT, and ERROR_FILE_NOT_FOUND on
    // Windows, are both 2.
    static constexpr int noSuchPort = 2;

    EComPort(int error, int systemError);

    int error() const { return m_error; }
    int systemError() const { return m_systemError; }

private:
    int m_error = 0;
    int m_systemError = -1;
};

// The fixed text of an error number, such as "Unable to open com port" for 1.
std::string comPortErrorText(int error);
