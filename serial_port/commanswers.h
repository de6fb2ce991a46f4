#pragma once

#include <QtGlobal>

#include <optional>

// What Windows' communications calls answered, read as plain values, so that the port's
// decisions on those answers hold for every driver's answer and are tested on any system.
namespace CommAnswers
{
// Windows' error numbers that the decisions name.
constexpr quint32 notSupported = 50; // ERROR_NOT_SUPPORTED
constexpr quint32 timedOut = 1460;   // ERROR_TIMEOUT

// The part of a line's state (Windows' DCB) that must take for the board to read the bytes.
struct LineState {
    quint32 baudRate = 0;
    quint8 byteSize = 0;
    quint8 parity = 0;
    quint8 stopBits = 0;
    bool ctsFlow = false;
    bool dsrFlow = false;
    bool xonXoffOut = false;
    bool xonXoffIn = false;

    friend bool operator==(const LineState &, const LineState &) = default;
};

// Whether the line settings asked for took, after SetCommState refused them with refusal: a
// line without modem lines (a pseudo-terminal behind Wine) refuses clearing DTR and RTS with
// notSupported after applying the rest, which is no failure as long as the state read back
// (none when that failed too) holds what was asked. Any other refusal is a failure.
bool lineSettingsTook(const LineState &asked, quint32 refusal,
                      const std::optional<LineState> &readBack);

// The error a write ends with, or 0 when every byte was taken: it is timedOut when the write
// did not end in time or took fewer bytes than handed, the error of its result when that
// failed.
quint32 writeFailure(bool endedInTime, std::optional<quint32> resultError, quint32 taken,
                     quint32 handed);
} // namespace CommAnswers
