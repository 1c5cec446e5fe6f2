#pragma once
// Which source pictures go on to the picture's filter when the rate drops.
// The rate change shows on each output tick the last picture of the tick;
// the others need no scaling, nor decoding where nothing refers to them.
// Where the last one is a picture nothing refers to and an earlier picture
// of the same tick is decoded anyway, as others refer to it, that one
// stands in and the last is never decoded. From a phone's 60 fps clip to
// 29.97 the last picture of a tick is, for half of the clip, one of the
// B-pictures nothing refers to: none of those is decoded now. The picture
// shown stays one of its own tick's, at most a tick's time from the last.
// Used from one thread: packets in their decoding order, and the pictures
// as they come out of the decoder.
#include "picturefilter.h"
#include "references.h"

#include <vector>

namespace orvo::encoder {

class PictureChoice {
public:
    PictureChoice() = default;
    // frameLength: a source picture's time where a packet gives none.
    PictureChoice(const AVStream *source, AVRational rate, int64_t frameLength);

    // Before a packet is decoded, with its time from the cut's start
    // (AV_NOPTS_VALUE if it has none). False when its picture is not
    // wanted: the decoder may leave it undecoded if nothing refers to it.
    bool wanted(const AVPacket *packet, int64_t pts);
    // For each picture decoded, with its time from the cut's start and its
    // length (0 if it gives none): whether it goes on to the filter.
    bool shown(int64_t pts, int64_t length);
    // Where the last picture, decoded or not, ends; AV_NOPTS_VALUE before any.
    int64_t end() const { return end_; }

private:
    // A picture the rate change drops that is decoded, as others refer to
    // it, and has not come out of the decoder yet.
    struct Waiting {
        int64_t pts;
        bool standsIn;
    };

    int64_t tick(int64_t pts) const;
    bool lastOfTick(int64_t pts, int64_t length) const;
    void reach(int64_t end);

    ReferenceReader references_;
    AVRational base_{1, 1};
    AVRational rate_{1, 1};
    int64_t frameLength_ = 1;
    std::vector<Waiting> waiting_;
    int64_t end_ = AV_NOPTS_VALUE;
};

} // namespace orvo::encoder
