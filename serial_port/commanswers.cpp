/*
 * Decides on plain values alone, with no system call and no state kept between calls.
 */
#include "commanswers.h"

namespace CommAnswers
{

bool lineSettingsTook(const LineState &asked, quint32 refusal,
                      const std::optional<LineState> &readBack)
{
    return refusal == notSupported && readBack && *readBack == asked;
}

quint32 writeFailure(bool endedInTime, std::optional<quint32> resultError, quint32 taken,
                     quint32 handed)
{
    // Lateness outranks the rest: 10 of 10 bytes taken too late still gives timedOut.
    if (!endedInTime)
        return timedOut;
    if (resultError)
        return *resultError;
    if (taken < handed)
        return timedOut;
    return 0;
}

} // namespace CommAnswers
