#include "timeline.h"

#include <algorithm>

namespace orvo::encoder {
namespace {
// Decoding order never goes back this far within one recording; a forward
// jump this large in a stream-like format is a new recording, not a gap.
constexpr int64_t kBackwards = AV_TIME_BASE;
constexpr int64_t kAhead = 10 * int64_t(AV_TIME_BASE);
} // namespace

Timeline::Timeline(const AVFormatContext *format)
    : restarts_(format->iformat && (format->iformat->flags & AVFMT_TS_DISCONT)) {}

void Timeline::place(AVPacket *packet, const AVStream *stream) {
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (own == AV_NOPTS_VALUE)
        return;
    int64_t at = av_rescale_q(own, stream->time_base, AV_TIME_BASE_Q) + shift_;
    const auto previous = streamEnd_.find(stream->index);
    if (previous != streamEnd_.end()) {
        const int64_t jump = at - previous->second;
        // The next recording starts where the last one ended on any stream,
        // so its own picture and sound keep their distance.
        if (jump < -kBackwards || (restarts_ && jump > kAhead)) {
            shift_ += end_ - at;
            at = end_;
        }
    }
    const int64_t move = av_rescale_q(shift_, AV_TIME_BASE_Q, stream->time_base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += move;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += move;
    const int64_t length = packet->duration > 0
                               ? av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q)
                               : 0;
    const int64_t last = at + length;
    int64_t &streamEnd = streamEnd_[stream->index];
    streamEnd = previous == streamEnd_.end() ? last : std::max(streamEnd, last);
    end_ = end_ == AV_NOPTS_VALUE ? last : std::max(end_, last);
}

} // namespace orvo::encoder
