/*
 * Creates TComPort lines for callers that see only BoardLine, optionally bound to a device path.
 */
#include "serialline.h"

#include "tcomport.h"

std::unique_ptr<BoardLine> makeSerialLine()
{
    return std::make_unique<TComPort>();
}

std::unique_ptr<BoardLine> makeDeviceLine(const QString &devicePath)
{
    auto port = std::make_unique<TComPort>();
    port->setDevice(devicePath);
    return port;
}
