#pragma once

#include <stdexcept>
#include <string>

// The failure a text-file test raises when a non-zero code was recorded.
class IoFailure : public std::runtime_error
{
public:
    explicit IoFailure(int code);

    int code() const { return m_code; }

private:
    int m_code = 0;
};

// The message shown for a recorded failure code ("File not found", "I/O error 103", ...).
std::string ioFailureMessage(int code);
