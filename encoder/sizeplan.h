#pragma once
// A dry run (-plan 1): what a clip's conversion would write, without
// writing it. Copied streams count the source's packets of the range; an
// encoded picture at a bit rate counts rate times length; at constant
// quality a few short sample encodes spread over the range (a few per cent
// of the clip's pictures) give its bytes per picture, extrapolated with the
// key frames the whole would have and held to the level's ceiling. The
// container's own bytes come on top.
// A join (-join) is planned as the engine makes it: copied where every part
// may be (joincopy.h), else encoded whole. Runs on the calling thread, like
// convert().
#include "request.h"
#include "streamcopy.h"
#include "transcoder.h"

#include <atomic>

namespace orvo::encoder {

// Packet bytes of a written picture stream: key frames and the others,
// and the encoded picture's codec and size.
struct PictureBytes {
    double key = 0, other = 0;
    int keys = 0, others = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
};

class SizePlan {
public:
    SizePlan(const Request &request, const std::atomic<bool> &stop)
        : request_(request), stop_(stop) {}

    // Done with two information lines: "(i) plan copy" or "(i) plan encode"
    // and "(i) predicted BYTES"; Failed when the source cannot be read.
    Result run();

private:
    struct Prediction {
        bool copy = false;
        int64_t bytes = 0;
        double rate = 0; // of an encoded picture
    };
    // Empty when predicted, else why the source cannot be planned.
    std::string predictClip(Prediction &prediction);
    std::string predictJoin(Prediction &prediction);
    // Bytes of the encoded picture over seconds of the output.
    int64_t encodedPicture(AVFormatContext *format, const AVStream *video, double seconds,
                           double rate);
    // The sample encodes at constant quality, their bytes summed; false
    // when none was written.
    bool sample(AVFormatContext *format, const AVStream *video, double seconds,
                PictureBytes &sampled);
    int64_t encodedSound(const AVStream *audio, double seconds) const;

    const Request &request_;
    const std::atomic<bool> &stop_;
};

} // namespace orvo::encoder
