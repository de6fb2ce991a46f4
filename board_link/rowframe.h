#pragma once

#include "bytesink.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

// Blocks the calling thread for the given number of milliseconds; 0 or less only yields.
using Pause = std::function<void(qint64 milliseconds)>;

// The pauses after every byte (2·d) and after every frame (10·d). A delay below 0 pauses 0;
// the products are taken in 64 bits, so no delay setting overflows them.
constexpr qint64 bytePause(qint32 delay)
{
    return delay > 0 ? 2 * qint64(delay) : 0;
}
constexpr qint64 framePause(qint32 delay)
{
    return delay > 0 ? 10 * qint64(delay) : 0;
}

// The row payload of a board row: the row code (the row's number in two decimal digits, "00" for
// the first row), then the row's value texts left to right as they come, neither padded nor cut.
QByteArray rowPayload(int row, const QByteArrayList &values);

// The bytes that go on the line for a payload: CR, VT, the payload with every blank sent as "/",
// LF.
QByteArray rowFrame(QByteArrayView payload);

// Writes the frame of a payload one byte per write, pausing after every byte and once more after
// the frame. A failing write ends it at that byte.
void sendRow(ByteSink &sink, const Pause &pause, qint32 delay, QByteArrayView payload);
