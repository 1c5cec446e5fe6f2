#pragma once
// The picture between decoder and encoder: the rate change, the turn that
// makes it upright, the scaling and the pads, in the encoder's format; an
// HDR picture for an 8-bit encoder is tone-mapped to SDR on the way.
// Decoded frames arrive with their times counted from the cut's start, so
// frames before it are dropped and the output's ticks start at 0.
#include "avhelpers.h"
#include "tonemap.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <deque>
#include <optional>
#include <string>

namespace orvo::encoder {

struct PictureShape {
    int width = 0, height = 0; // final frame, pads included
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    AVRational rate{25, 1};
    AVRational sourceRate{0, 1};
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    int scaler = SWS_BICUBIC; // swscale's flags
    int rotation = 0;         // clockwise degrees that make the source upright
    bool fullRange = false;   // full-range output (Main 10 keeps a full-range source's)
    // An HDR source for an 8-bit encoder: the colours its pictures are
    // tone-mapped from.
    std::optional<ColourFields> toneMapFrom;
    // A later part of a clip in parts: its output ticks start at its first
    // frame's, not at 0, and the part before it fills the time up to there.
    bool resumes = false;
};

// A source time (in timeBase) as the output tick it falls on, to the
// nearest: the rate change shows on each tick the last picture that falls
// on it.
int64_t outputTick(int64_t pts, AVRational timeBase, AVRational rate);

class PictureFilter {
public:
    PictureFilter() = default;
    PictureFilter(const PictureFilter &) = delete;
    PictureFilter &operator=(const PictureFilter &) = delete;

    // Sets the filter up for frames whose times are in timeBase; fails
    // when swscale cannot make the encoder's format, or when the pictures
    // are to be tone-mapped and the mapper (the caller's, used by this
    // filter's thread only) cannot be set up for them.
    int build(AVRational timeBase, const PictureShape &shape, ToneMapper *mapper,
              std::string &reason);

    // Hands a frame over: it is shaped at once, so that no full-size
    // picture waits here (its data is let go). A failure may leave its
    // reason in reason().
    int push(AVFrame *frame);
    const std::string &reason() const { return reason_; }
    // Ends the input at pts (the input's time base): the last frame lasts
    // until then.
    void close(int64_t pts);
    // 0 with a frame, AVERROR(EAGAIN) when more input is needed,
    // AVERROR_EOF at the end. Its time counts output ticks.
    int pull(AVFrame *frame);
    AVRational outputTimeBase() const { return av_inv_q(shape_.rate); }

private:
    // One swscale context, made again when sizes, formats or range change.
    class Scaler {
    public:
        Scaler() = default;
        Scaler(const Scaler &) = delete;
        Scaler &operator=(const Scaler &) = delete;
        ~Scaler() { sws_freeContext(context_); }
        int run(const AVFrame *from, uint8_t *const planes[4], const int strides[4], int width,
                int height, AVPixelFormat format, int flags, bool fullOut);

    private:
        SwsContext *context_ = nullptr;
        int key_[9] = {};
    };

    int64_t tick(int64_t pts) const;
    int shape(const AVFrame *source, FramePtr &out);
    int toneMap(const AVFrame *source, int width, int height, FramePtr &mapped);

    AVRational timeBase_{1, 1};
    PictureShape shape_;
    // The rate change keeps a shaped frame until the next one is due: each
    // tick shows the last frame whose time has come.
    std::deque<FramePtr> waiting_;  // times in output ticks
    int64_t next_ = AV_NOPTS_VALUE; // the next output tick
    int64_t end_ = AV_NOPTS_VALUE;  // the tick the input ended at
    bool ended_ = false;
    Scaler scaler_;
    // A picture that needs a turn is scaled to its stored shape first, in a
    // format whose turn keeps its chroma's shape, and converted after it
    // where that is not the encoder's.
    AVPixelFormat turnFormat_ = AV_PIX_FMT_NONE;
    FramePtr stored_, turned_; // turned_ only where the formats differ
    Scaler converter_;
    // HDR pictures are scaled to the output's size first, in 16 bits
    // (hdrScaled_), and tone-mapped there into mapFormat_: at 2160p to
    // 1080p that takes under a third of the processor time of mapping first
    // and scaling after, at an SSIM of 0.993 against it. Where mapFormat_ is
    // not the encoder's (an odd size), the converter makes it.
    ToneMapper *mapper_ = nullptr;
    FramePtr hdrScaled_;
    AVPixelFormat mapFormat_ = AV_PIX_FMT_NONE;
    std::string reason_;
};

} // namespace orvo::encoder
