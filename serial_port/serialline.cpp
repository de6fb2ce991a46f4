/*
 * Hands out the serial port as a BoardLine the caller owns.
 */
#include "serialline.h"

#include "tcomport.h"

std::unique_ptr<BoardLine> makeSerialLine()
{
    return std::make_unique<TComPort>();
}
