#pragma once
// Whether a source's streams already meet a request, so that they can be
// copied into the output as they are instead of encoded again: the picture
// in the request's codec, a profile and level its players take, inside the
// frame asked for, at a rate and bit rate within the request's, with
// square pixels, no turn the container cannot carry and no tone-mapping to
// do; the sound in the request's codec, rate and channels, within its bit
// rate, at its volume. Pure functions of what they are given; any thread.
#include "avhelpers.h"
#include "request.h"
#include "streamcopy.h"

namespace orvo::encoder {

// The stream's pictures per second; 0 when it gives no usable rate.
double usableRate(const AVStream *video);

class CopyRule {
public:
    // The source's streams the engine converts (audio null for a silent clip).
    CopyRule(const Request &request, const AVStream *video, const AVStream *audio);

    // The picture fits, cut included: the range starts on a key frame.
    bool pictureFits(const SourceRange &range) const;
    // The sound fits (false for a clip without sound).
    bool soundFits(const SourceRange &range) const;

private:
    bool codecFits() const;
    bool frameFits() const;
    bool rateFits() const;
    // The level the output would carry (0: none); its bit-rate ceiling.
    int levelTenths(int64_t &ceiling) const;

    const Request &request_;
    const AVStream *video_;
    const AVStream *audio_;
};

} // namespace orvo::encoder
