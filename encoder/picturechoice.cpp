#include "picturechoice.h"

#include <algorithm>

namespace orvo::encoder {

PictureChoice::PictureChoice(const AVStream *source, AVRational rate, int64_t frameLength)
    : references_(source->codecpar), base_(source->time_base), rate_(rate),
      frameLength_(frameLength) {}

int64_t PictureChoice::tick(int64_t pts) const {
    return outputTick(pts, base_, rate_);
}

// The rate change keeps, of the pictures that fall on one output tick, the
// last, and none before the start point.
bool PictureChoice::lastOfTick(int64_t pts, int64_t length) const {
    return pts >= 0 && tick(pts + length) > tick(pts);
}

void PictureChoice::reach(int64_t end) {
    end_ = end_ == AV_NOPTS_VALUE ? end : std::max(end_, end);
}

bool PictureChoice::wanted(const AVPacket *packet, int64_t pts) {
    if (pts == AV_NOPTS_VALUE)
        return true;
    const int64_t length = packet->duration > 0 ? packet->duration : frameLength_;
    const bool referenced = !references_.unreferenced(packet);
    if (!lastOfTick(pts, length)) {
        if (referenced && pts >= 0)
            waiting_.push_back({pts, false});
        reach(pts + length); // never decoded, perhaps, yet its time counts
        return false;
    }
    if (referenced)
        return true;
    // The latest picture of the same tick still to come out of the decoder
    // stands in; one already out was let go.
    Waiting *standIn = nullptr;
    for (Waiting &waiting : waiting_)
        if (waiting.pts < pts && tick(waiting.pts) == tick(pts) &&
            (!standIn || waiting.pts > standIn->pts))
            standIn = &waiting;
    if (!standIn)
        return true;
    standIn->standsIn = true;
    reach(pts + length);
    return false;
}

bool PictureChoice::shown(int64_t pts, int64_t length) {
    if (length <= 0)
        length = frameLength_;
    reach(pts + length);
    // Pictures come out in the order they are shown: any waiting before this
    // one came out already or never will (a damaged packet).
    bool standsIn = false;
    std::erase_if(waiting_, [&](const Waiting &waiting) {
        if (waiting.pts == pts)
            standsIn = waiting.standsIn;
        return waiting.pts <= pts;
    });
    return standsIn || lastOfTick(pts, length);
}

} // namespace orvo::encoder
