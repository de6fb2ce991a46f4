#pragma once

#include "boardline.h"

#include <QString>

#include <memory>

// The line the program sends its boards on: the serial port, closed, named "COM1" until a send
// points it at the link settings' port number.
std::unique_ptr<BoardLine> makeSerialLine();

// The same line sending to a device named by its path, whatever the port number.
std::unique_ptr<BoardLine> makeDeviceLine(const QString &devicePath);
