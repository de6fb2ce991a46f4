#include "rowframe.h"

namespace
{

constexpr char leadIn[] = {'\r', '\v'};
constexpr char frameEnd = '\n';

} // namespace

QByteArray rowPayload(int row, QByteArrayView left, QByteArrayView right)
{
    QByteArray payload;
    payload.reserve(2 + left.size() + right.size());
    payload.append('0');
    payload.append(char('0' + row));
    payload.append(left);
    payload.append(right);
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
    pause(framePause(delay));
}
