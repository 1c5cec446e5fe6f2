#include "soundfilter.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}
#include <algorithm>
#include <vector>

namespace orvo::encoder {

SoundFilter::~SoundFilter() {
    swr_free(&resampler_);
    if (waiting_)
        av_audio_fifo_free(waiting_);
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&shape_.layout);
}

int SoundFilter::build(const AVFrame *first, AVRational timeBase, const SoundShape &shape,
                       std::string &reason) {
    int error = 0;
    if (resampler_ && (error = drain()) < 0) {
        reason = "Cannot convert the sound: " + errorText(error);
        return error;
    }
    swr_free(&resampler_);
    timeBase_ = timeBase;
    av_channel_layout_uninit(&shape_.layout);
    shape_ = shape;
    shape_.layout = {};
    av_channel_layout_copy(&shape_.layout, &shape.layout);
    inFormat_ = first->format;
    inRate_ = first->sample_rate;
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_copy(&inLayout_, &first->ch_layout);
    // A source that names no channels gets the usual layout of its count.
    AVChannelLayout source{};
    if (inLayout_.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&source, inLayout_.nb_channels);
    else
        av_channel_layout_copy(&source, &inLayout_);
    error = swr_alloc_set_opts2(&resampler_, &shape_.layout, shape_.format, shape_.sampleRate,
                                &source, AVSampleFormat(inFormat_), inRate_, 0, nullptr);
    av_channel_layout_uninit(&source);
    if (error >= 0) {
        // Gaps in the sound's times become silence and overlaps are cut, so
        // that it stays continuous from where the sound so far ends (0 at
        // first; first_pts counts samples of the input's rate).
        av_opt_set_double(resampler_, "async", 1, 0);
        av_opt_set_int(resampler_, "first_pts", av_rescale(made_, inRate_, shape_.sampleRate), 0);
        if (shape_.volume != 1.0)
            av_opt_set_double(resampler_, "rematrix_volume", shape_.volume, 0);
        error = swr_init(resampler_);
    }
    if (error >= 0 && !waiting_) {
        waiting_ = av_audio_fifo_alloc(shape_.format, shape_.layout.nb_channels, 4096);
        if (!waiting_)
            error = AVERROR(ENOMEM);
    }
    if (error < 0) {
        swr_free(&resampler_);
        reason = "Cannot set up the sound's conversion: " + errorText(error);
    }
    return error;
}

bool SoundFilter::fits(const AVFrame *frame) const {
    return frame->format == inFormat_ && frame->sample_rate == inRate_ &&
           av_channel_layout_compare(&frame->ch_layout, &inLayout_) == 0;
}

int SoundFilter::push(const AVFrame *frame) {
    if (!frame) {
        ended_ = true;
        return drain();
    }
    // Sound before the cut's start is dropped, to the sample.
    const int64_t at = av_rescale_q(frame->pts, timeBase_, {1, inRate_});
    if (ended_ || at + frame->nb_samples <= 0)
        return 0;
    const int skip = at < 0 ? static_cast<int>(-at) : 0;
    // The resampler places the sound by its time, in units of one over
    // both rates, and fills or cuts where it strays.
    const int64_t units = int64_t(inRate_) * shape_.sampleRate;
    swr_next_pts(resampler_, av_rescale(frame->pts, timeBase_.num * units, timeBase_.den) +
                                 int64_t(skip) * shape_.sampleRate);
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    const int channels = frame->ch_layout.nb_channels;
    const int offset =
        skip * av_get_bytes_per_sample(AVSampleFormat(frame->format)) * (planar ? 1 : channels);
    std::vector<const uint8_t *> planes(planar ? channels : 1);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = frame->extended_data[i] + offset;
    return convert(planes.data(), frame->nb_samples - skip);
}

// Resamples count samples (none: what the resampler holds) into the queue.
// The samples made, or an error.
int SoundFilter::convert(const uint8_t **samples, int count) {
    const int room = swr_get_out_samples(resampler_, count);
    if (room <= 0)
        return room;
    uint8_t **out = nullptr;
    int error = av_samples_alloc_array_and_samples(&out, nullptr, shape_.layout.nb_channels, room,
                                                   shape_.format, 0);
    if (error >= 0)
        error = swr_convert(resampler_, out, room, samples, count);
    if (error > 0 && av_audio_fifo_write(waiting_, reinterpret_cast<void **>(out), error) < error)
        error = AVERROR(ENOMEM);
    if (error > 0)
        made_ += error;
    if (out)
        av_freep(&out[0]);
    av_freep(&out);
    return error;
}

// Takes what the resampler still holds.
int SoundFilter::drain() {
    int made = 0;
    while ((made = convert(nullptr, 0)) > 0) {
    }
    return made;
}

int SoundFilter::pull(AVFrame *frame) {
    const int have = waiting_ ? av_audio_fifo_size(waiting_) : 0;
    const int want = shape_.frameSize > 0 ? shape_.frameSize : have;
    if (have == 0 || (have < want && !ended_))
        return ended_ && have == 0 ? AVERROR_EOF : AVERROR(EAGAIN);
    frame->nb_samples = std::min(want, have);
    frame->format = shape_.format;
    frame->sample_rate = shape_.sampleRate;
    int error = av_channel_layout_copy(&frame->ch_layout, &shape_.layout);
    if (error >= 0)
        error = av_frame_get_buffer(frame, 0);
    if (error >= 0 && av_audio_fifo_read(waiting_, reinterpret_cast<void **>(frame->extended_data),
                                         frame->nb_samples) < frame->nb_samples)
        error = AVERROR(EINVAL);
    if (error < 0) {
        av_frame_unref(frame);
        return error;
    }
    frame->pts = pulled_;
    pulled_ += frame->nb_samples;
    return 0;
}

} // namespace orvo::encoder
