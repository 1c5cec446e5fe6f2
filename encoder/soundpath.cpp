/*
 * Carries the source's sound to the muxer, either by copying its packets as they are or by
 * decoding them, resampling through a SoundFilter and encoding. The conversion's thread calls
 * open, then plan, then openEncoder, because openEncoder builds the encoder from the shape that
 * plan fixes. The sound's thread then runs run for packets or runDecoded for frames. Each decoded
 * frame goes through convert, the filter's push, drainFilter, encode and the muxer, and finish
 * flushes the filter and the encoder once the input ends. The sample counters sent_ and limit_ cap
 * the output at the asked length.
 */
#include "soundpath.h"

extern "C" {
#include <libavutil/channel_layout.h>
}
#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>

namespace orvo::encoder {
namespace {
// The sound thread's niceness beside the lanes of a clip in parts.
constexpr int kSoundNice = 10;
} // namespace

SoundPath::SoundPath(const Request &request, RunState &run, const SourceReader &reader,
                     Muxer &muxer)
    : request_(request), run_(run), reader_(reader), muxer_(muxer) {
    // A failure anywhere in the run aborts both channels, so the pops in run and runDecoded can
    // end instead of waiting for packets that will not come.
    run_.onFail([this] {
        packets_.abort();
        frames_.abort();
    });
}

void SoundPath::open(const AVStream *stream) {
    if (!stream)
        return;
    std::string reason;
    // The reason is not reported: a failed decoder only leaves stream_ null.
    decoder_ = openDecoder(stream, &reason);
    if (decoder_)
        stream_ = stream;
}

bool SoundPath::plan() {
    // A silent film or a copied sound needs no encoder shape.
    if (!stream_ || copy_)
        return true;
    const AVCodec *codec = avcodec_find_encoder_by_name(request_.audioCodec.c_str());
    const int sourceRate = stream_->codecpar->sample_rate;
    int rate = request_.sampleRate ? request_.sampleRate : sourceRate;
    // The encoder's listed rate nearest the wanted one is taken. An asked rate must be listed
    // exactly, while the source's own rate is rounded to the nearest. For example, a 44100 Hz
    // source with an encoder listing 48000 and 32000 becomes 48000, which is 3900 away against
    // 12100.
    if (codec->supported_samplerates) {
        int nearest = 0;
        for (const int *r = codec->supported_samplerates; *r; ++r)
            if (!nearest || std::abs(*r - rate) < std::abs(nearest - rate))
                nearest = *r;
        if (request_.sampleRate && nearest != rate) {
            run_.fail("The " + std::string(codec->name) + " encoder does not take " +
                      std::to_string(rate) + " Hz");
            return false;
        }
        rate = nearest;
    }
    // A rate of 0 or less is reached only when the encoder lists no rates and neither the request
    // nor the source gives one; the sound is then dropped, leaving a silent film, rather than
    // failing.
    if (rate <= 0) {
        stream_ = nullptr;
        return true;
    }
    shape_.sampleRate = rate;
    // Without an asked count, the source's channels are held to 1 or 2, so a 6-channel source
    // becomes stereo and a count of 0 becomes mono.
    const int channels = request_.channels
                             ? request_.channels
                             : std::clamp(stream_->codecpar->ch_layout.nb_channels, 1, 2);
    av_channel_layout_default(&shape_.layout, channels);
    // An encoder that lists layouts must offer one with exactly this count, and that layout
    // replaces the default one.
    if (codec->ch_layouts) {
        const AVChannelLayout *match = nullptr;
        for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels && !match; ++l)
            if (l->nb_channels == channels)
                match = l;
        if (!match) {
            run_.fail("The " + std::string(codec->name) + " encoder does not take " +
                      std::to_string(channels) + " channels");
            return false;
        }
        av_channel_layout_uninit(&shape_.layout);
        av_channel_layout_copy(&shape_.layout, match);
    }
    // The encoder's first listed sample format is used, or planar float when it lists none.
    shape_.format = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    shape_.volume = request_.volume;
    // The length becomes a cap in output samples: 10.5 seconds at 48000 Hz gives 504000.
    if (request_.length > 0)
        limit_ = std::llround(request_.length * rate);
    return true;
}

bool SoundPath::openEncoder() {
    // A copied sound takes the source's parameters and time base, so copy can write its packets in
    // stream_->time_base unchanged.
    if (copy_ && stream_) {
        out_ = muxer_.addStream();
        if (!out_ || avcodec_parameters_copy(out_->codecpar, stream_->codecpar) < 0) {
            run_.fail("Cannot copy the sound");
            return false;
        }
        out_->codecpar->codec_tag = 0; // the container's own
        out_->time_base = stream_->time_base;
        return true;
    }
    if (!stream_)
        return true;
    const AVCodec *codec = avcodec_find_encoder_by_name(request_.audioCodec.c_str());
    encoder_.reset(avcodec_alloc_context3(codec));
    AVCodecContext *encoder = encoder_.get();
    encoder->sample_fmt = shape_.format;
    encoder->sample_rate = shape_.sampleRate;
    av_channel_layout_copy(&encoder->ch_layout, &shape_.layout);
    // One tick per sample, so encode's running sample count serves directly as the pts.
    encoder->time_base = {1, shape_.sampleRate};
    const int64_t sourceBits = stream_->codecpar->bit_rate;
    // Without an asked rate, the source's bit rate is kept within 32 to 256 kbit/s, so a 320000
    // source gives 256000. When the source declares no rate, 128000 is used.
    encoder->bit_rate = request_.audioBitRate ? request_.audioBitRate
                        : sourceBits > 0      ? std::clamp<int64_t>(sourceBits, 32000, 256000)
                                              : 128000;
    // With this flag the encoder puts its global headers in extradata, for containers that need
    // them up front.
    if (muxer_.globalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (request_.bitexact)
        encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    int error = avcodec_open2(encoder, codec, nullptr);
    // The output stream is added only after the encoder opens, and its parameters are taken from
    // the opened context.
    out_ = error >= 0 ? muxer_.addStream() : nullptr;
    if (out_) {
        error = avcodec_parameters_from_context(out_->codecpar, encoder);
        out_->time_base = encoder->time_base;
    }
    if (error < 0 || !out_) {
        run_.fail("Cannot start the " + request_.audioCodec + " encoder: " + errorText(error));
        return false;
    }
    // An encoder that takes any frame size gets 0, so the filter hands on whatever it holds. Any
    // other encoder gets frames of exactly frame_size, and only the last frame at the end may be
    // shorter.
    shape_.frameSize =
        (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : encoder->frame_size;
    return true;
}

void SoundPath::run(bool besideLanes) {
    // The lanes of a clip in parts come first; the sound takes what they
    // leave, most of all the core a lane leaves when no part is left.
    if (besideLanes)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSoundNice);
    PacketPtr packet;
    bool more = true;
    // The loop ends when the channel stops handing out packets, when the run halts, or when copy
    // or decode says no more sound is wanted, for example past the length.
    while (more && !run_.halted() && packets_.pop(packet))
        more = copy_ ? copy(packet.get()) : decode(packet.get());
    packets_.abort(); // the reader may stop handing over sound
    if (copy_)
        return;
    // The decoder is drained only when the input ran out by itself. After a length cap the encoder
    // is still flushed, unless the run halted.
    finish(more && !run_.halted() && decode(nullptr));
}

void SoundPath::runDecoded() {
    FramePtr frame;
    bool more = true;
    // Joined frames already carry times from the joined clip's start, in AV_TIME_BASE units, so
    // there is no decoder and no copy path here.
    while (more && !run_.halted() && frames_.pop(frame))
        more = convert(frame.get(), AV_TIME_BASE_Q);
    frames_.abort(); // the reader may stop handing over sound
    finish(more);
}

// The filter's rest and the encoder's, where the sound went to its end.
void SoundPath::finish(bool more) {
    // After a halt nothing more is written.
    if (run_.halted())
        return;
    // The filter's held samples are flushed only when the sound ended by itself; after a length
    // cap the last frame has already been sent.
    if (more && filter_.built() && filter_.push(nullptr) >= 0)
        drainFilter();
    encode(nullptr);
}

// A copied packet from the cut's start on, its times from there; from the
// source's start everything (the encoder's priming too). False past the end.
bool SoundPath::copy(AVPacket *packet) {
    const AVRational base = stream_->time_base;
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // cut is the cut's start in the stream's time base. Packets at or after cut plus the length
    // end the copy, so a 10 s length starting at 5 s stops at the first packet timed 15 s or
    // later.
    const int64_t cut = av_rescale_q(reader_.offset(), AV_TIME_BASE_Q, base);
    if (at != AV_NOPTS_VALUE && request_.length > 0 &&
        at >=
            cut + av_rescale_q(std::llround(request_.length * AV_TIME_BASE), AV_TIME_BASE_Q, base))
        return false;
    // Packets ending at or before the cut are dropped only when a start was asked; with no start,
    // packets timed before the first one are kept as well.
    if (request_.start > 0 && at != AV_NOPTS_VALUE && at + packet->duration <= cut)
        return true;
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= cut;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= cut;
    // The source's byte position means nothing in the output.
    packet->pos = -1;
    return muxer_.write(packet, out_, base);
}

// A null packet drains the decoder. False when no more sound is wanted.
bool SoundPath::decode(const AVPacket *packet) {
    avcodec_send_packet(decoder_.get(), packet);
    FramePtr frame = makeFrame();
    while (avcodec_receive_frame(decoder_.get(), frame.get()) >= 0) {
        frame->pts = reader_.fromCut(frame.get(), stream_, nextPts_);
        // A frame without a time is placed right after the previous one. nextPts_ advances by the
        // frame's samples in the stream's time base, so 1024 samples at 48000 Hz in 1/1000 add 21.
        nextPts_ = frame->pts +
                   av_rescale_q(frame->nb_samples, {1, frame->sample_rate}, stream_->time_base);
        if (!convert(frame.get(), stream_->time_base))
            return false;
    }
    return !run_.halted();
}

// A decoded frame, its time in timeBase from the cut's start, resampled
// and encoded. False when no more sound is wanted.
bool SoundPath::convert(AVFrame *frame, AVRational timeBase) {
    // A change in the decoded frames' rate, layout or format rebuilds the filter, which keeps the
    // count of sound made so far, so the output stays continuous.
    if (!filter_.built() || !filter_.fits(frame)) {
        std::string reason;
        if (filter_.build(frame, timeBase, shape_, reason) < 0) {
            run_.fail(reason);
            return false;
        }
    }
    if (const int error = filter_.push(frame); error < 0) {
        run_.fail("Cannot convert the sound: " + errorText(error));
        return false;
    }
    return drainFilter();
}

bool SoundPath::drainFilter() {
    FramePtr filtered = makeFrame();
    int error = 0;
    // pull gives EAGAIN or EOF once no frame is ready, and both end the loop without failing.
    while ((error = filter_.pull(filtered.get())) >= 0) {
        const bool more = encode(filtered.get());
        // The frame is emptied after each encode so that pull can fill it with a fresh buffer.
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    return !run_.halted();
}

// A null frame drains the encoder. False when no more sound is wanted.
bool SoundPath::encode(AVFrame *frame) {
    AVCodecContext *encoder = encoder_.get();
    bool last = false;
    if (frame) {
        // The filter's sound is continuous from 0, so counting samples gives
        // times that only go forward.
        const int64_t pts = sent_;
        // A frame that starts at or past the limit is not sent.
        if (pts >= limit_)
            return false;
        // The frame that reaches the limit is shortened to end there, and it ends the sound: 1024
        // samples at 503500 against a limit of 504000 keep 500.
        if (pts + frame->nb_samples >= limit_) {
            frame->nb_samples = static_cast<int>(limit_ - pts);
            last = true;
        }
        frame->pts = pts;
        sent_ += frame->nb_samples;
    }
    // A null frame puts the encoder into draining, after which receiving ends with AVERROR_EOF
    // rather than EAGAIN.
    int error = avcodec_send_frame(encoder, frame);
    PacketPtr packet = makePacket();
    while (error >= 0 && (error = avcodec_receive_packet(encoder, packet.get())) >= 0)
        if (!muxer_.write(packet.get(), out_, encoder->time_base))
            return false;
    // EAGAIN, when the encoder needs more input, and EOF, when it is drained, are the normal ends;
    // any other error fails the run.
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        run_.fail("Cannot encode the sound: " + errorText(error));
        return false;
    }
    // After the shortened last frame, no more sound is wanted.
    return !last && !run_.halted();
}

} // namespace orvo::encoder
