/*
 * Creates a new TComPort, owned by the caller as a BoardLine.
 */
#include "sendline.h"

#include "tcomport.h"

std::unique_ptr<BoardLine> makeSendLine()
{
    return std::make_unique<TComPort>();
}
