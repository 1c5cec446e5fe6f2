#include "conversion.h"

#include "timeline.h"

#include <sys/resource.h>
#include <unistd.h>

namespace orvo::encoder {
namespace {
// The sound thread's niceness beside the lanes of a clip in parts.
constexpr int kSoundNice = 10;
} // namespace

void Conversion::audioLoop() {
    // The lanes of a clip in parts come first; the sound takes what they
    // leave, most of all the core a lane leaves when no part is left.
    if (!parts_.empty())
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kSoundNice);
    PacketPtr packet;
    bool more = true;
    while (more && !halted() && audioPackets_.pop(packet))
        more = decodeAudio(packet.get());
    audioPackets_.abort(); // the demuxer may stop handing over sound
    if (halted())
        return;
    if (more && decodeAudio(nullptr) && audioFilter_.built() && audioFilter_.push(nullptr) >= 0)
        drainAudioFilter();
    encodeAudio(nullptr);
}

// A null packet drains the decoder. False when no more sound is wanted.
bool Conversion::decodeAudio(const AVPacket *packet) {
    avcodec_send_packet(audioDecoder_.get(), packet);
    FramePtr frame = makeFrame();
    while (avcodec_receive_frame(audioDecoder_.get(), frame.get()) >= 0) {
        frame->pts = rebase(frame.get(), audioIn_, nextAudioPts_);
        nextAudioPts_ = frame->pts + av_rescale_q(frame->nb_samples, {1, frame->sample_rate},
                                                  audioIn_->time_base);
        if (!audioFilter_.built() || !audioFilter_.fits(frame.get())) {
            std::string reason;
            if (audioFilter_.build(frame.get(), audioIn_->time_base, sound_, reason) < 0) {
                fail(reason);
                return false;
            }
        }
        if (const int error = audioFilter_.push(frame.get()); error < 0) {
            fail("Cannot convert the sound: " + errorText(error));
            return false;
        }
        if (!drainAudioFilter())
            return false;
    }
    return !halted();
}

bool Conversion::drainAudioFilter() {
    FramePtr filtered = makeFrame();
    int error = 0;
    while ((error = audioFilter_.pull(filtered.get())) >= 0) {
        const bool more = encodeAudio(filtered.get());
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    return !halted();
}

// A null frame drains the encoder. False when no more sound is wanted.
bool Conversion::encodeAudio(AVFrame *frame) {
    AVCodecContext *encoder = audioEncoder_.get();
    bool last = false;
    if (frame) {
        // The filter's sound is continuous from 0, so counting samples gives
        // times that only go forward.
        const int64_t pts = audioSent_;
        if (pts >= audioLimit_)
            return false;
        if (pts + frame->nb_samples >= audioLimit_) {
            frame->nb_samples = static_cast<int>(audioLimit_ - pts);
            last = true;
        }
        frame->pts = pts;
        audioSent_ += frame->nb_samples;
    }
    int error = avcodec_send_frame(encoder, frame);
    PacketPtr packet = makePacket();
    while (error >= 0 && (error = avcodec_receive_packet(encoder, packet.get())) >= 0)
        if (!writePacket(packet.get(), audioOut_, encoder->time_base))
            return false;
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        fail("Cannot encode the sound: " + errorText(error));
        return false;
    }
    return !last && !halted();
}

// The sound's own reader for a clip in parts: its packets go to the sound's
// thread as the conversion's reader hands them over for a whole clip.
void Conversion::demuxSound() {
    AVFormatContext *format = soundInput_.format();
    const AVStream *stream = format->streams[audioIn_->index];
    Timeline timeline(format);
    PacketPtr packet = makePacket();
    bool more = true;
    while (more && !halted()) {
        if (readPacket(format, packet.get()) < 0)
            break;
        if (packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        timeline.place(packet.get(), stream);
        if (packet->dts != AV_NOPTS_VALUE) {
            const int64_t at =
                av_rescale_q(packet->dts, stream->time_base, AV_TIME_BASE_Q) - offset_;
            std::unique_lock lock(partLock_);
            soundRead_ = at;
            partChanged_.notify_all();
            while (!halted() && at - kDrift > muxedUntil_)
                partChanged_.wait_for(lock, std::chrono::milliseconds(50));
        }
        more = audioPackets_.push(std::move(packet));
        packet = makePacket();
    }
    sourceReached(timeline.end());
    audioPackets_.close();
    std::lock_guard lock(partLock_);
    soundRead_ = INT64_MAX;
    partChanged_.notify_all();
}

} // namespace orvo::encoder
