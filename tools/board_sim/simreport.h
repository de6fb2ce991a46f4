#pragma once

#include "framedecoder.h"

#include <optional>
#include <string>
#include <string_view>

// The text lines the simulator prints without a window, one per decoded frame and a closing
// summary. The form is fixed so that scripts and tests can parse it.
namespace SimReport
{

// Bytes between double quotes: printable ASCII as it is, except " and \ which get a backslash;
// every other byte as \xHH (two lower-case hex digits).
std::string quoted(std::string_view bytes);

// Milliseconds with three decimals ("2.013"), "-" when there is no value yet.
std::string milliseconds(std::optional<double> value);

// frame 03 "   1234" "0000005"
// malformed length 15 "\x0d\x0b031234\x0a"   (reasons: lead-in, row-code, length)
std::string frameLine(const DecodedFrame &frame);

// summary bytes=190 frames=10 malformed=0 skipped=0 byte_gap_min_ms=2.013 ...
std::string summaryLine(const LineStatistics &statistics);

} // namespace SimReport
