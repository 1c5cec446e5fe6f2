#pragma once
// The filter graphs between decoder and encoder. Decoded frames arrive with
// their times counted from the cut's start, so frames before it are dropped
// by a trim at 0 and the output timeline starts at 0.
#include "avhelpers.h"

#include <string>

namespace orvo::encoder {

struct PictureShape {
    int width = 0, height = 0; // final frame, pads included
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    AVRational rate{25, 1};
    AVRational sourceRate{0, 1};
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    const char *scaler = "bicubic"; // swscale's flags
    int rotation = 0;               // clockwise degrees that make the source upright
    // A later part of a clip in parts: its output times start at its first
    // frame's, not at 0, and the part before it fills the time up to there.
    bool resumes = false;
    // Only the pictures the rate change keeps arrive (a clip in parts): it
    // comes after the scaler, which then holds no full-size picture.
    bool picked = false;
};

struct SoundShape {
    int sampleRate = 0;
    AVChannelLayout layout{};
    AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
    double volume = 1.0;
    int frameSize = 0; // samples per encoder frame, 0 for any
};

class FilterChain {
public:
    FilterChain() = default;
    FilterChain(const FilterChain &) = delete;
    FilterChain &operator=(const FilterChain &) = delete;
    ~FilterChain() { av_channel_layout_uninit(&layout_); }

    // Builds the graph for frames like first, whose times are in timeBase.
    int buildVideo(const AVFrame *first, AVRational timeBase, const PictureShape &shape,
                   std::string &reason);
    int buildAudio(const AVFrame *first, AVRational timeBase, const SoundShape &shape,
                   std::string &reason);

    bool built() const { return graph_ != nullptr; }
    // Whether frame has the size and format the graph was built for.
    bool fits(const AVFrame *frame) const;

    // Hands a frame to the graph (its data is taken); null ends the input.
    int push(AVFrame *frame);
    // Ends the input at pts (the input's time base): the last frame lasts
    // until then instead of being cut to nothing.
    int close(int64_t pts);
    // 0 with a frame, AVERROR(EAGAIN) when the graph needs input, AVERROR_EOF at the end.
    int pull(AVFrame *frame);
    AVRational outputTimeBase() const;

private:
    int build(const char *source, const std::string &arguments, const char *sink,
              const std::string &chain, std::string &reason);

    GraphPtr graph_;
    AVFilterContext *source_ = nullptr;
    AVFilterContext *sink_ = nullptr;
    int width_ = 0, height_ = 0, format_ = -1, sampleRate_ = 0;
    AVChannelLayout layout_{};
};

} // namespace orvo::encoder
