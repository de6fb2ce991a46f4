#pragma once

#include "sendstop.h"

// The tool's one stop: the signals request it, and the send's pauses and the waits between sends
// wake on it at once.
using ToolStop = SendStop;
