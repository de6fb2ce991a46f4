#pragma once

#include "boardshape.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What went wrong with a run of bytes that ended like a frame.
enum class FrameFault {
    None,
    MissingLeadIn, // bytes ending in 0x0A with no 0x0D 0x0B before them
    RowCode,       // right length, but no board row's two-digit code after the lead-in
    Length,        // not the length of a frame's row code and values, or cut off by the next
                   // lead-in
};

struct DecodedFrame {
    FrameFault fault = FrameFault::None;
    int row = -1; // a board row for a good frame
    // Left to right, positionsPerValue characters each, "/" decoded to a blank.
    std::array<std::string, BoardShape::valuesPerRow> values;
    std::string raw;        // the bytes as received, at most maxRawBytes of them
    std::size_t length = 0; // number of bytes received for it, raw may hold fewer
};

// Shortest and median of a series of gaps. The median is taken over the most recent gaps only,
// so watching a line for days needs no more memory than watching it for a minute.
class GapStatistics
{
public:
    static constexpr std::size_t window = 65536;

    void add(std::chrono::nanoseconds gap);
    std::uint64_t count() const { return count_; }
    std::optional<double> minimumMs() const;
    std::optional<double> medianMs() const;

private:
    std::vector<std::int64_t> recent_;
    std::size_t next_ = 0;
    std::uint64_t count_ = 0;
    std::int64_t minimum_ = 0;
};

struct LineStatistics {
    std::uint64_t bytes = 0;
    std::uint64_t frames = 0;    // good frames
    std::uint64_t malformed = 0; // frames with a fault
    std::uint64_t skipped = 0;   // bytes outside any frame, dropped while looking for a lead-in
    std::optional<double> byteGapMinMs;
    std::optional<double> byteGapMedianMs;
    std::optional<double> frameGapMinMs;
    std::optional<double> frameGapMedianMs;
};

// The row code a frame carries for a board row: its number in two decimal digits.
std::string rowCode(int row);

// Decodes the row frames of the board link from a byte stream: 0x0D 0x0B, the row code in two
// digits, the row's value texts of positionsPerValue bytes each, 0x0A, where "/" stands for an
// empty position. After garbage it picks up again at the next 0x0D 0x0B. Timestamps are those of
// the bytes' arrival on any one steady clock; byte gaps run between consecutive bytes, frame gaps
// from the 0x0A closing a frame to the 0x0D opening the next.
class FrameDecoder
{
public:
    static constexpr std::size_t maxRawBytes = 64;

    // Returns the frames, good or faulty, that these bytes completed, in order.
    std::vector<DecodedFrame> feed(std::string_view bytes, std::chrono::nanoseconds arrival);
    LineStatistics statistics() const;

private:
    void take(char byte, std::chrono::nanoseconds arrival, std::vector<DecodedFrame> &out);
    void startFrame(std::vector<DecodedFrame> &out);
    void finishFrame(std::chrono::nanoseconds arrival, std::vector<DecodedFrame> &out);
    void keep(char byte);
    // Hands on the frame with the bytes collected for it, counts it and starts collecting anew.
    void handOn(DecodedFrame frame, std::vector<DecodedFrame> &out);

    bool inFrame_ = false;
    std::string raw_; // the frame or the garbage run being collected
    std::size_t rawLength_ = 0;
    bool pendingCr_ = false; // a 0x0D that may begin a lead-in
    std::chrono::nanoseconds pendingCrAt_{};

    std::optional<std::chrono::nanoseconds> lastByteAt_;
    std::optional<std::chrono::nanoseconds> lastFrameEndAt_;
    LineStatistics counts_;
    GapStatistics byteGaps_;
    GapStatistics frameGaps_;
};
