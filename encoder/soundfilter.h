#pragma once
// The sound between decoder and encoder: sound before the cut's start
// dropped, the rest resampled into the encoder's rate, layout and format at
// the asked volume, kept continuous from 0 and handed on in the encoder's
// frame size.
#include "avhelpers.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <string>

namespace orvo::encoder {

struct SoundShape {
    int sampleRate = 0;
    AVChannelLayout layout{};
    AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
    double volume = 1.0;
    int frameSize = 0; // samples per encoder frame, 0 for any
};

class SoundFilter {
public:
    SoundFilter() = default;
    SoundFilter(const SoundFilter &) = delete;
    SoundFilter &operator=(const SoundFilter &) = delete;
    ~SoundFilter();

    // Sets the filter up for frames like first, whose times are in
    // timeBase; again when the frames change (the sound so far is kept).
    int build(const AVFrame *first, AVRational timeBase, const SoundShape &shape,
              std::string &reason);
    bool built() const { return resampler_ != nullptr; }
    // Whether frame has the rate, layout and format the filter was set up for.
    bool fits(const AVFrame *frame) const;

    // Hands a frame over; null ends the input.
    int push(const AVFrame *frame);
    // 0 with a frame, AVERROR(EAGAIN) when more input is needed,
    // AVERROR_EOF at the end. Its time counts samples from 0.
    int pull(AVFrame *frame);

private:
    int drain();
    int convert(const uint8_t **samples, int count);

    SwrContext *resampler_ = nullptr;
    AVAudioFifo *waiting_ = nullptr;
    AVRational timeBase_{1, 1};
    SoundShape shape_;
    AVChannelLayout inLayout_{};
    int inFormat_ = -1, inRate_ = 0;
    int64_t made_ = 0;   // samples resampled so far
    int64_t pulled_ = 0; // samples handed on
    bool ended_ = false;
};

} // namespace orvo::encoder
