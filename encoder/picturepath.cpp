#include "conversion.h"

#include "timeline.h"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
}
#include <algorithm>

namespace orvo::encoder {

void Conversion::demux() {
    Timeline timeline(input_.format());
    PacketPtr packet = makePacket();
    bool video = true;
    bool audio = audioIn_ != nullptr;
    while (!halted() && (video || audio)) {
        const int error = readPacket(input_.format(), packet.get());
        if (error < 0)
            break; // the end, or an unreadable rest, which ends the source as well
        const int index = packet->stream_index;
        if (index == videoIn_->index || (audioIn_ && index == audioIn_->index))
            timeline.place(packet.get(), input_.format()->streams[index]);
        // Frames before the first key frame after a seek would be decoded
        // from missing references: a smear.
        if (index == videoIn_->index && awaitKey_ && !(packet->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(packet.get());
            continue;
        }
        if (index == videoIn_->index)
            awaitKey_ = false;
        if (video && index == videoIn_->index) {
            // A picture the rate change drops is not decoded, if no other
            // picture refers to it: at 60 fps to 29.97 a part of the source,
            // all of the dropped ones where each picture is coded alone
            // (which ones: picturechoice.h).
            const bool wanted = videoChoice_.wanted(packet.get(), sourcePts(packet.get()));
            videoDecoder_.setSkip(wanted ? AVDISCARD_DEFAULT : AVDISCARD_NONREF);
            video = decodeVideo(packet.get());
        } else if (audio && index == audioIn_->index) {
            audio = audioPackets_.push(std::move(packet));
            packet = makePacket();
        }
        av_packet_unref(packet.get());
    }
    if (video && !halted())
        decodeVideo(nullptr);
    videoEnd_ = videoChoice_.end();
    sourceEnd_ = timeline.end();
    videoFrames_.close();
    audioPackets_.close();
}

PictureChoice Conversion::pictureChoice() const {
    return PictureChoice(videoIn_, picture_.rate, sourceFrameLength());
}

// A packet's time from the cut's start, in its stream's time base.
int64_t Conversion::sourcePts(const AVPacket *packet) const {
    if (packet->pts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return packet->pts - av_rescale_q(offset_, AV_TIME_BASE_Q, videoIn_->time_base);
}

// One source picture's time at the source's rate, in its stream's time
// base: the length of a picture that gives none.
int64_t Conversion::sourceFrameLength() const {
    return std::max<int64_t>(1,
                             av_rescale_q(1, av_inv_q(picture_.sourceRate), videoIn_->time_base));
}

int64_t Conversion::rebase(AVFrame *frame, const AVStream *stream, int64_t guess) const {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return guess;
    return pts - av_rescale_q(offset_, AV_TIME_BASE_Q, stream->time_base);
}

// False once the picture's thread wants no more frames.
bool Conversion::decodeVideo(const AVPacket *packet) {
    // A damaged packet is skipped: the decoder conceals what it can.
    videoDecoder_.send(packet);
    FramePtr frame = makeFrame();
    while (videoDecoder_.receive(frame.get()) >= 0) {
        frame->pts = rebase(frame.get(), videoIn_, nextVideoPts_);
        nextVideoPts_ = frame->pts + std::max<int64_t>(frame->pkt_duration, 1);
        // Pictures the rate change drops are let go before they are scaled.
        if (!videoChoice_.shown(frame->pts, frame->pkt_duration)) {
            av_frame_unref(frame.get());
            continue;
        }
        if (!videoFrames_.push(std::move(frame)))
            return false;
        frame = makeFrame();
    }
    return true;
}

void Conversion::videoLoop() {
    FramePtr frame;
    bool more = true;
    while (more && !halted() && videoFrames_.pop(frame))
        more = filterVideo(videoFilter_, frame.get(), videoEncoder_.get(), lastVideoPts_, nullptr);
    videoFrames_.abort(); // the demuxer may stop decoding pictures
    if (halted())
        return;
    // The last picture is shown for its whole time, or up to the end of the
    // last one left undecoded.
    const int64_t end = videoEnd_;
    if (more && end != AV_NOPTS_VALUE) {
        videoFilter_.close(end);
        filterVideo(videoFilter_, nullptr, videoEncoder_.get(), lastVideoPts_, nullptr);
    }
    encodeVideo(videoEncoder_.get(), nullptr, {}, lastVideoPts_, nullptr);
}

// Hands a decoded frame to the picture's filter, or none once the filter
// is closed, and what comes out to the encoder. False when the clip's
// picture is complete or the conversion ends.
bool Conversion::filterVideo(PictureFilter &filter, AVFrame *frame, AVCodecContext *encoder,
                             int64_t &last, Part *part) {
    const int format = frame ? frame->format : AV_PIX_FMT_NONE; // the push lets the frame go
    int error = frame ? filter.push(frame) : 0;
    if (error < 0) {
        const char *name = av_get_pix_fmt_name(AVPixelFormat(format));
        fail(!filter.reason().empty() ? filter.reason()
                                      : std::string("Cannot scale the picture (") +
                                            (name ? name : "no format") + "): " + errorText(error));
        return false;
    }
    FramePtr filtered = makeFrame();
    while ((error = filter.pull(filtered.get())) >= 0) {
        const bool more = encodeVideo(encoder, filtered.get(), filter.outputTimeBase(), last, part);
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        fail("Cannot scale the picture: " + errorText(error));
    return error == AVERROR(EAGAIN) && !halted();
}

// A null frame drains the encoder. The packets go to the muxer, or into
// the part's store until the part before it is muxed. last is the time of
// the encoder's last frame. False when no more frames are wanted.
bool Conversion::encodeVideo(AVCodecContext *encoder, AVFrame *frame, AVRational timeBase,
                             int64_t &last, Part *part) {
    if (frame) {
        const int64_t pts = av_rescale_q(frame->pts, timeBase, encoder->time_base);
        if (pts >= videoLimit_)
            return false;
        if (pts <= last)
            return true; // times repeated after the picture changed size
        last = frame->pts = pts;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        if (part && part->first == AV_NOPTS_VALUE)
            part->first = pts;
    }
    const int64_t shift = part && part->first != AV_NOPTS_VALUE ? part->first : 0;
    if (frame)
        frame->pts -= shift;
    FramePtr uploaded; // for an encoder that takes pictures in its device's memory
    int error = uploadFor(encoder, frame, uploaded);
    if (error >= 0)
        error = avcodec_send_frame(encoder, uploaded ? uploaded.get() : frame);
    PacketPtr packet = makePacket();
    while (error >= 0 && (error = avcodec_receive_packet(encoder, packet.get())) >= 0) {
        // x264 says -1 where it knows no quantiser.
        size_t size = 0;
        if (const uint8_t *stats =
                av_packet_get_side_data(packet.get(), AV_PKT_DATA_QUALITY_STATS, &size);
            stats && size >= 4)
            quality_ = std::max(0, int32_t(AV_RL32(stats))) / double(FF_QP2LAMBDA);
        if (part) {
            packet->pts += shift;
            packet->dts += shift;
            part->packets.push_back(std::move(packet));
            packet = makePacket();
        } else if (!writePacket(packet.get(), videoOut_, encoder->time_base)) {
            return false;
        }
        ++framesWritten_;
        reportProgress(false);
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        fail("Cannot encode the picture: " + errorText(error));
        return false;
    }
    return !halted();
}

} // namespace orvo::encoder
