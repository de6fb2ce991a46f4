/*
 * Builds a row's payload, wraps it into a frame and sends that byte by byte, with the caller's
 * pause function setting the pace.
 */
#include "rowframe.h"

namespace
{

constexpr char leadIn[] = {'\r', '\v'};
constexpr char frameEnd = '\n';

} // namespace

QByteArray rowPayload(int row, const QByteArrayList &values)
{
    // Row 3 gives "03"; a number of three digits stays whole, since rightJustified only pads here.
    QByteArray payload = QByteArray::number(row).rightJustified(2, '0');
    for (const QByteArray &value : values)
        payload.append(value);
    return payload;
}

QByteArray rowFrame(QByteArrayView payload)
{
    QByteArray frame(leadIn, sizeof leadIn);
    frame.reserve(sizeof leadIn + payload.size() + 1);
    for (const char byte : payload)
        frame.append(byte == ' ' ? '/' : byte);
    frame.append(frameEnd);
    return frame;
}

void sendRow(ByteSink &sink, const Pause &pause, qint32 delay, QByteArrayView payload)
{
    for (const char byte : rowFrame(payload)) {
        sink.writeByte(byte);
        pause(bytePause(delay));
    }
    // Comes on top of the last byte's pause: with delay 5, 10 ms and then 50 ms follow the LF.
    pause(framePause(delay));
}
