/*
 * Builds the simulator's output lines as strings and leaves the printing to the caller. frameLine
 * words one decoded frame and summaryLine the closing counts; they pass byte fields through quoted
 * and gap times through milliseconds, so a raw line feed in the data cannot split a line. No state
 * is kept between calls.
 */
#include "simreport.h"

#include <charconv>

namespace SimReport
{

std::string quoted(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast, and byte
        // >> 4 would index before the hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            // Two digits even for small bytes, so that a digit after the escape stays apart: byte
            // 0x0B followed by "03" gives \x0b03.
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0x0F];
        }
    }
    text += '"';
    return text;
}

std::string milliseconds(std::optional<double> value)
{
    if (!value)
        return "-";
    // to_chars ignores the locale, so the decimal point stays a point in every language.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, 3);
    // to_chars writes no terminating null; result.ptr marks where the text ends.
    return std::string(buffer, result.ptr);
}

std::string frameLine(const DecodedFrame &frame)
{
    switch (frame.fault) {
    case FrameFault::None: {
        std::string line = "frame " + rowCode(frame.row);
        for (const std::string &value : frame.values)
            line += ' ' + quoted(value);
        return line;
    }
    case FrameFault::MissingLeadIn:
        return "malformed lead-in " + std::to_string(frame.length) + ' ' + quoted(frame.raw);
    case FrameFault::RowCode:
        return "malformed row-code " + std::to_string(frame.length) + ' ' + quoted(frame.raw);
    case FrameFault::Length:
        return "malformed length " + std::to_string(frame.length) + ' ' + quoted(frame.raw);
    }
    // With no default in the switch, a compiler can warn about a FrameFault without a case; a
    // value matching none ends here as an empty line.
    return {};
}

std::string summaryLine(const LineStatistics &statistics)
{
    // A gap without a value still keeps its key, as byte_gap_min_ms=-, so the fields stay in the
    // same places.
    return "summary bytes=" + std::to_string(statistics.bytes) +
           " frames=" + std::to_string(statistics.frames) +
           " malformed=" + std::to_string(statistics.malformed) +
           " skipped=" + std::to_string(statistics.skipped) +
           " byte_gap_min_ms=" + milliseconds(statistics.byteGapMinMs) +
           " byte_gap_median_ms=" + milliseconds(statistics.byteGapMedianMs) +
           " frame_gap_min_ms=" + milliseconds(statistics.frameGapMinMs) +
           " frame_gap_median_ms=" + milliseconds(statistics.frameGapMedianMs);
}

} // namespace SimReport
