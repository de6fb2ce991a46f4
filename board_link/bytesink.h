#pragma once

// Where the board link hands its bytes, one at a time: the serial port, or a recorder in tests.
class ByteSink
{
public:
    virtual ~ByteSink() = default;

    // Returns once the byte has been taken; a failure raises.
    virtual void writeByte(char byte) = 0;
};
