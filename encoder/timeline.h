#pragma once
// One clock for the whole source. Joined recordings start their clock again
// (an MPEG-TS of two captures, a stream cut and pasted); such a jump would
// send times backwards into the muxer, or lose everything after it. A
// packet whose time jumps back, or far ahead in formats whose clock may
// restart, starts a recording that follows the previous one's end.
#include "avhelpers.h"

#include <map>

namespace orvo::encoder {

class Timeline {
public:
    explicit Timeline(const AVFormatContext *format);

    // Moves the packet's times onto the continuous clock.
    void place(AVPacket *packet, const AVStream *stream);

    // The end of the latest packet seen on any stream, AV_TIME_BASE units,
    // on the continuous clock; AV_NOPTS_VALUE before the first.
    int64_t end() const { return end_; }

private:
    bool restarts_;     // the format's clock may jump ahead as well
    int64_t shift_ = 0; // AV_TIME_BASE units added to every time
    int64_t end_ = AV_NOPTS_VALUE;
    std::map<int, int64_t> streamEnd_; // per stream, AV_TIME_BASE units
};

} // namespace orvo::encoder
