#pragma once

#include "boardline.h"

#include <memory>

// The serial port the tool sends through, the same the window program sends through.
std::unique_ptr<BoardLine> makeSendLine();
