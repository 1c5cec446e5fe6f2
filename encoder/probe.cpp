/*
 * Opens a file with an idle limit and the caller's stop flag, then fills ClipFacts from its video
 * stream, the audio stream picked alongside it, and the container's bit rate and duration. Values
 * hold, in order, frame rate in thousandths, video kilobits, sample rate, channels, audio kilobits
 * and container kilobits.
 */
#include "probe.h"

#include "geometry.h"
#include "input.h"

#include <cmath>

namespace orvo::encoder {
namespace {
// Divides and truncates, so 128999 bits gives 128; a zero or negative (unknown) rate gives 0.
int32_t kilobits(int64_t bits) {
    return bits > 0 ? static_cast<int32_t>(bits / 1000) : 0;
}
} // namespace

int probeFile(const std::string &path, ClipFacts &facts, const std::atomic<bool> *stop) {
    // Reset before opening, so a failed open returns facts of an unknown file with only the path
    // set.
    facts = ClipFacts();
    facts.path = path;
    Input input;
    input.setIdleLimit(kProbeIdleLimitMs);
    const int error = input.open(path, stop);
    if (error < 0)
        return error;
    AVFormatContext *format = input.format();
    const int video = input.videoStream();
    if (video >= 0) {
        const AVStream *stream = format->streams[video];
        facts.videoFormat = avcodec_get_name(stream->codecpar->codec_id);
        displaySize(stream, facts.width, facts.height); // as shown: keep-ratio pads follow it
        AVRational rate =
            stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            facts.values[0] = static_cast<int32_t>(std::lround(av_q2d(rate) * 1000));
        facts.values[1] = kilobits(stream->codecpar->bit_rate);
    }
    // Passing the video stream as the related one prefers audio from the same program; with no
    // video it is -1.
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio >= 0) {
        const AVCodecParameters *sound = format->streams[audio]->codecpar;
        facts.audioFormat = avcodec_get_name(sound->codec_id);
        facts.values[2] = sound->sample_rate;
        facts.values[3] = sound->ch_layout.nb_channels;
        facts.values[4] = kilobits(sound->bit_rate);
    }
    facts.values[5] = kilobits(format->bit_rate);
    // Truncated to whole seconds; an unknown duration is not positive and leaves 0.
    if (format->duration > 0)
        facts.duration = static_cast<int32_t>(format->duration / AV_TIME_BASE);
    return 0;
}

} // namespace orvo::encoder
