/*
 * Splits a byte stream into frames that open with CR VT and close with LF, and keeps counts and
 * timing gaps along the way. feed() passes each byte to take(), which collects through keep() and
 * lets startFrame() and finishFrame() mark the borders; handOn() counts and emits each result,
 * good or faulty. The state lives between calls, so a frame may be split over several feeds.
 */
#include "framedecoder.h"

#include <algorithm>

namespace
{

constexpr char cr = '\x0D';
constexpr char vt = '\x0B';
constexpr char lf = '\x0A';
constexpr std::size_t rowCodeAt = 2;
constexpr std::size_t valuesAt = rowCodeAt + 2;
constexpr std::size_t valueLength = BoardShape::positionsPerValue;
// Lead-in, row code, the row's values, closing byte.
constexpr std::size_t frameLength = valuesAt + valueLength * BoardShape::valuesPerRow + 1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double toMs(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

std::string decodeText(std::string_view wire)
{
    std::string text(wire);
    std::replace(text.begin(), text.end(), '/', ' ');
    return text;
}

} // namespace

std::string rowCode(int row)
{
    std::string code = std::to_string(row);
    if (code.size() < 2)
        code.insert(code.begin(), '0');
    return code;
}

void GapStatistics::add(std::chrono::nanoseconds gap)
{
    // A clock cannot run backwards between two bytes; timestamps from elsewhere might.
    const std::int64_t value = std::max<std::int64_t>(gap.count(), 0);
    minimum_ = count_ == 0 ? value : std::min(minimum_, value);
    ++count_;
    // Once the window is full, next_ points at the oldest gap, which the new one overwrites. The
    // median thus covers recent gaps only, while the minimum covers all of them.
    if (recent_.size() < window) {
        recent_.push_back(value);
    } else {
        recent_[next_] = value;
        next_ = (next_ + 1) % window;
    }
}

std::optional<double> GapStatistics::minimumMs() const
{
    if (count_ == 0)
        return std::nullopt;
    return toMs(minimum_);
}

std::optional<double> GapStatistics::medianMs() const
{
    if (recent_.empty())
        return std::nullopt;
    // nth_element reorders its input, so it works on a copy; recent_ must keep its arrival order
    // for the overwriting in add().
    std::vector<std::int64_t> sorted = recent_;
    const std::size_t middle = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + middle, sorted.end());
    const std::int64_t upper = sorted[middle];
    if (sorted.size() % 2 == 1)
        return toMs(upper);
    // With an even count, the lower middle is the largest element before the upper one. For 4, 1,
    // 3, 2 the upper is 3 and the lower 2, giving 2.5.
    const std::int64_t lower = *std::max_element(sorted.begin(), sorted.begin() + middle);
    return (toMs(lower) + toMs(upper)) / 2;
}

std::vector<DecodedFrame> FrameDecoder::feed(std::string_view bytes,
                                             std::chrono::nanoseconds arrival)
{
    std::vector<DecodedFrame> out;
    // All bytes of one call share one arrival time, so the gaps between them count as 0.
    for (const char byte : bytes)
        take(byte, arrival, out);
    return out;
}

LineStatistics FrameDecoder::statistics() const
{
    LineStatistics statistics = counts_;
    statistics.byteGapMinMs = byteGaps_.minimumMs();
    statistics.byteGapMedianMs = byteGaps_.medianMs();
    statistics.frameGapMinMs = frameGaps_.minimumMs();
    statistics.frameGapMedianMs = frameGaps_.medianMs();
    return statistics;
}

void FrameDecoder::take(char byte, std::chrono::nanoseconds arrival, std::vector<DecodedFrame> &out)
{
    ++counts_.bytes;
    if (lastByteAt_)
        byteGaps_.add(arrival - *lastByteAt_);
    lastByteAt_ = arrival;

    // A 0x0D is held back until the next byte shows whether it opens a lead-in.
    if (pendingCr_) {
        pendingCr_ = false;
        if (byte == vt) {
            startFrame(out);
            return;
        }
        // The held byte was ordinary content after all. The current byte is still handled below,
        // so in CR CR VT the first CR is kept and the second opens the lead-in.
        keep(cr);
    }
    if (byte == cr) {
        pendingCr_ = true;
        pendingCrAt_ = arrival;
        return;
    }
    keep(byte);
    if (byte != lf)
        return;
    if (inFrame_) {
        finishFrame(arrival, out);
        return;
    }
    // An LF outside a frame closes a run of stray bytes, which is reported as one faulty frame.
    DecodedFrame frame;
    frame.fault = FrameFault::MissingLeadIn;
    handOn(std::move(frame), out);
    lastFrameEndAt_ = arrival;
}

void FrameDecoder::startFrame(std::vector<DecodedFrame> &out)
{
    if (inFrame_) {
        // The next lead-in came before this frame's closing byte.
        DecodedFrame frame;
        frame.fault = FrameFault::Length;
        handOn(std::move(frame), out);
    } else {
        // Stray bytes that met a lead-in before any LF are only counted, not reported as a frame.
        counts_.skipped += rawLength_;
    }
    if (lastFrameEndAt_) {
        // The gap runs from the last closing byte to the CR of this lead-in, not to its VT.
        // Clearing the end time means a frame cut short by another lead-in adds no gap.
        frameGaps_.add(pendingCrAt_ - *lastFrameEndAt_);
        lastFrameEndAt_.reset();
    }
    inFrame_ = true;
    raw_.assign({cr, vt});
    rawLength_ = 2;
}

void FrameDecoder::finishFrame(std::chrono::nanoseconds arrival, std::vector<DecodedFrame> &out)
{
    DecodedFrame frame;
    // The length is checked first because the row code and values are read at fixed positions.
    // Codes "00" to "09" pass; "10" is a row code fault, as the board has ten rows.
    if (rawLength_ != frameLength)
        frame.fault = FrameFault::Length;
    else if (!isDigit(raw_[rowCodeAt]) || !isDigit(raw_[rowCodeAt + 1]) ||
             (raw_[rowCodeAt] - '0') * 10 + (raw_[rowCodeAt + 1] - '0') >= BoardShape::rows)
        frame.fault = FrameFault::RowCode;
    if (frame.fault == FrameFault::None) {
        frame.row = (raw_[rowCodeAt] - '0') * 10 + (raw_[rowCodeAt + 1] - '0');
        for (std::size_t i = 0; i < frame.values.size(); ++i)
            frame.values[i] =
                decodeText(std::string_view(raw_).substr(valuesAt + i * valueLength, valueLength));
    }
    handOn(std::move(frame), out);
    lastFrameEndAt_ = arrival;
    inFrame_ = false;
}

void FrameDecoder::handOn(DecodedFrame frame, std::vector<DecodedFrame> &out)
{
    if (frame.fault == FrameFault::None)
        ++counts_.frames;
    else
        ++counts_.malformed;
    // The length is passed on separately because raw may be cut short. Clearing raw_ after the
    // move brings it back to a known empty state for the next bytes.
    frame.raw = std::move(raw_);
    frame.length = rawLength_;
    out.push_back(std::move(frame));
    raw_.clear();
    rawLength_ = 0;
}

void FrameDecoder::keep(char byte)
{
    // Storage stops at maxRawBytes but the count goes on, so input without an LF cannot grow the
    // buffer and its true length is still known.
    if (raw_.size() < maxRawBytes)
        raw_.push_back(byte);
    ++rawLength_;
}
