#include "picturelane.h"

#include "geometry.h"
#include "parts.h"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
}
#include <algorithm>
#include <climits>

namespace orvo::encoder {

// What one part's conversion keeps while it runs.
struct PictureLane::PartRun {
    PicturePart &part;
    PictureFilter filter;
    CodecPtr encoder;
    PictureChoice choice;
    int64_t last = -1;              // the encoder's last time
    int64_t from = INT64_MIN;       // the part's first picture, from the cut's start
    int64_t until = AV_NOPTS_VALUE; // the next part's first picture
    bool shown = false;             // a picture went on to the filter
    int64_t guess = 0;              // the time of a picture without one
};

PictureLane::PictureLane(RunState &run, SourceReader &reader, const PicturePlan &plan, Muxer &muxer,
                         Progress &progress, Input *shared)
    : run_(run), reader_(reader), plan_(plan), muxer_(muxer), progress_(progress),
      input_(shared ? shared : &own_) {
    run_.onFail([this] { frames_.abort(); });
}

bool PictureLane::openDecoder(int threads, std::string *reason) {
    return decoder_.open(reader_.picture(), reason, threads, plan_.loopFilter(), plan_.lowres());
}

bool PictureLane::prepare(bool joined) {
    joined_ = joined;
    std::string reason;
    const AVRational base = joined ? AV_TIME_BASE_Q : reader_.picture()->time_base;
    if (filter_.build(base, plan_.shape(), plan_.toneMapper(), reason) < 0) {
        run_.fail(reason);
        return false;
    }
    choice_ = plan_.choice();
    return true;
}

bool PictureLane::decode(AVPacket *packet) {
    // A picture the rate change drops is not decoded, if no other picture
    // refers to it: at 60 fps to 29.97 a part of the source, all of the
    // dropped ones where each picture is coded alone (which ones:
    // picturechoice.h). A damaged packet is skipped: the decoder conceals
    // what it can.
    if (packet) {
        const bool wanted = choice_.wanted(packet, reader_.fromCut(packet));
        decoder_.setSkip(wanted ? AVDISCARD_DEFAULT : AVDISCARD_NONREF);
    }
    decoder_.send(packet);
    const AVStream *source = reader_.picture();
    FramePtr frame = makeFrame();
    while (decoder_.receive(frame.get()) >= 0) {
        frame->pts = reader_.fromCut(frame.get(), source, nextPts_);
        nextPts_ = frame->pts + std::max<int64_t>(frame->pkt_duration, 1);
        // Pictures the rate change drops are let go before they are scaled.
        if (!choice_.shown(frame->pts, frame->pkt_duration)) {
            av_frame_unref(frame.get());
            continue;
        }
        if (!frames_.push(std::move(frame)))
            return false;
        frame = makeFrame();
    }
    return true;
}

void PictureLane::endDecoding(bool drain) {
    if (drain)
        decode(nullptr);
    end_ = choice_.end();
    frames_.close();
}

void PictureLane::endFrames(int64_t end) {
    end_ = end;
    frames_.close();
}

void PictureLane::encode() {
    AVCodecContext *encoder = plan_.encoder();
    FramePtr frame;
    bool more = true;
    while (more && !run_.halted() && frames_.pop(frame))
        more = (!joined_ || refit(frame.get())) &&
               filterPicture(filter_, frame.get(), encoder, lastPts_, nullptr);
    frames_.abort(); // the reader may stop decoding pictures
    if (run_.halted())
        return;
    // The last picture is shown for its whole time, or up to the end of the
    // last one left undecoded.
    const int64_t end = end_;
    if (more && end != AV_NOPTS_VALUE) {
        filter_.close(end);
        filterPicture(filter_, nullptr, encoder, lastPts_, nullptr);
    }
    encodePicture(encoder, nullptr, {}, lastPts_, nullptr);
}

// A joined clip's picture of another shape than the one before is fitted
// into the output's frame, whole and upright, with pads where the shapes
// differ; one of the first part's shape is made as the plan says.
bool PictureLane::refit(const AVFrame *frame) {
    int rotation = 0;
    if (const AVFrameSideData *turn = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX))
        rotation = uprightRotation(reinterpret_cast<const int32_t *>(turn->data));
    AVRational pixel = frame->sample_aspect_ratio;
    if (pixel.num <= 0 || pixel.den <= 0)
        pixel = {1, 1}; // none given: square
    av_reduce(&pixel.num, &pixel.den, pixel.num, pixel.den, INT_MAX);
    const std::array<int, 5> seen{frame->width, frame->height, pixel.num, pixel.den, rotation};
    if (planned_ == std::array<int, 5>{})
        planned_ = fitted_ = seen;
    if (seen == fitted_)
        return true;
    fitted_ = seen;
    PictureShape shape = plan_.shape();
    shape.rotation = rotation;
    if (seen != planned_) {
        int width = frame->width, height = frame->height;
        width = static_cast<int>(av_rescale(width, pixel.num, pixel.den));
        if (rotation % 180)
            std::swap(width, height);
        padsToFit(width, height, shape.width, shape.height, shape.padLeft, shape.padRight,
                  shape.padTop, shape.padBottom);
        // Averaging is as good as bicubic when shrinking, and cheaper.
        const bool quarter = rotation % 180 != 0;
        const bool shrinks = shape.width - shape.padLeft - shape.padRight <=
                                 (quarter ? frame->height : frame->width) &&
                             shape.height - shape.padTop - shape.padBottom <=
                                 (quarter ? frame->width : frame->height);
        shape.scaler = shrinks ? SWS_AREA : SWS_BICUBIC;
    }
    std::string reason;
    if (filter_.reshape(shape, reason) < 0) {
        run_.fail(reason);
        return false;
    }
    return true;
}

// From the part's key frame up to the next part's, whose picture is still
// decoded when pictures shown before it refer to it.
void PictureLane::convertPart(PicturePart &part, bool first, int64_t next, ToneMapper *mapper) {
    AVFormatContext *format = input_->format();
    const int video = reader_.picture()->index;
    const AVRational base = reader_.picture()->time_base;
    if (!first) {
        if (avformat_seek_file(format, video, INT64_MIN, part.start, part.start, 0) < 0) {
            run_.fail("The source cannot be read from its start again");
            return;
        }
        decoder_.flush();
    }
    int error = 0;
    PartRun run{part, {}, plan_.makeEncoder(error), plan_.choice()};
    if (!run.encoder) {
        run_.fail("Cannot start the " + plan_.encoderName() + " encoder: " + errorText(error));
        return;
    }
    PictureShape shape = plan_.shape();
    shape.resumes = !first;
    std::string reason;
    if (run.filter.build(base, shape, mapper, reason) < 0) {
        run_.fail(reason);
        return;
    }
    const int64_t cut = av_rescale_q(reader_.offset(), AV_TIME_BASE_Q, base);
    bool keyed = first ? !reader_.awaitsKey() : false;
    int64_t reached = AV_NOPTS_VALUE;
    const auto feed = [&](AVPacket *packet) {
        const int64_t decoding = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (decoding != AV_NOPTS_VALUE) {
            const int64_t ends = av_rescale_q(decoding + std::max<int64_t>(packet->duration, 0),
                                              base, AV_TIME_BASE_Q);
            reached = reached == AV_NOPTS_VALUE ? ends : std::max(reached, ends);
        }
        const bool wanted = run.choice.wanted(packet, reader_.fromCut(packet));
        decoder_.setSkip(wanted ? AVDISCARD_DEFAULT : AVDISCARD_NONREF);
        decoder_.send(packet);
        av_packet_unref(packet);
        return takePictures(run);
    };
    // The next part's key frame: decoded here only when a picture shown
    // before it refers to it (open groups).
    PacketPtr boundary;
    PacketPtr packet = makePacket();
    bool more = true;
    while (more && !run_.halted()) {
        if (reader_.read(format, packet.get()) < 0)
            break;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        const int64_t indexed = indexTime(format, packet.get());
        if (packet->stream_index != video || indexed == AV_NOPTS_VALUE) {
            av_packet_unref(packet.get());
            continue;
        }
        const int64_t decoding = packet->dts != AV_NOPTS_VALUE ? packet->dts : indexed;
        const int64_t shown = (packet->pts != AV_NOPTS_VALUE ? packet->pts : decoding) - cut;
        if (!keyed) {
            if (!key || (!first && indexed < part.start)) {
                av_packet_unref(packet.get());
                continue;
            }
            keyed = true;
            if (!first)
                run.from = shown;
        } else if (run.until == AV_NOPTS_VALUE && key && indexed >= next) {
            run.until = shown;
            boundary = std::move(packet);
            packet = makePacket();
            continue;
        } else if (run.until != AV_NOPTS_VALUE && shown >= run.until) {
            av_packet_unref(packet.get());
            break;
        }
        if (boundary) {
            more = feed(boundary.get());
            boundary.reset();
        }
        if (more)
            more = feed(packet.get());
        av_packet_unref(packet.get());
    }
    if (more && !run_.halted()) {
        decoder_.send(nullptr);
        more = takePictures(run);
    }
    part.reached = reached;
    reader_.reached(reached);
    if (run_.halted())
        return;
    // The part's last picture lasts up to the next part's first; the clip's
    // last one for its whole time, or up to the end of the last one left
    // undecoded.
    int64_t end = run.until;
    if (end == AV_NOPTS_VALUE && run.shown)
        end = run.choice.end();
    if (more && end != AV_NOPTS_VALUE) {
        run.filter.close(end);
        filterPicture(run.filter, nullptr, run.encoder.get(), run.last, &part);
    }
    encodePicture(run.encoder.get(), nullptr, {}, run.last, &part);
}

// Hands the part's pictures on to its filters and encoder. False when the
// clip's picture is complete or the conversion ends.
bool PictureLane::takePictures(PartRun &run) {
    const AVStream *source = reader_.picture();
    const int64_t oneFrame = plan_.frameLength();
    FramePtr frame = makeFrame();
    while (decoder_.receive(frame.get()) >= 0) {
        frame->pts = reader_.fromCut(frame.get(), source, run.guess);
        const int64_t length = frame->pkt_duration > 0 ? frame->pkt_duration : oneFrame;
        run.guess = frame->pts + length;
        // Pictures shown before the part's key frame belong to the part
        // before, as do those from the next part's key frame on.
        if (frame->pts < run.from || (run.until != AV_NOPTS_VALUE && frame->pts >= run.until) ||
            !run.choice.shown(frame->pts, length)) {
            av_frame_unref(frame.get());
            continue;
        }
        run.shown = true;
        if (!filterPicture(run.filter, frame.get(), run.encoder.get(), run.last, &run.part))
            return false;
    }
    return !run_.halted();
}

// Hands a decoded frame to the picture's filter, or none once the filter
// is closed, and what comes out to the encoder. False when the clip's
// picture is complete or the conversion ends.
bool PictureLane::filterPicture(PictureFilter &filter, AVFrame *frame, AVCodecContext *encoder,
                                int64_t &last, PicturePart *part) {
    const int format = frame ? frame->format : AV_PIX_FMT_NONE; // the push lets the frame go
    int error = frame ? filter.push(frame) : 0;
    if (error < 0) {
        const char *name = av_get_pix_fmt_name(AVPixelFormat(format));
        run_.fail(!filter.reason().empty()
                      ? filter.reason()
                      : std::string("Cannot scale the picture (") + (name ? name : "no format") +
                            "): " + errorText(error));
        return false;
    }
    FramePtr filtered = makeFrame();
    while ((error = filter.pull(filtered.get())) >= 0) {
        const bool more =
            encodePicture(encoder, filtered.get(), filter.outputTimeBase(), last, part);
        av_frame_unref(filtered.get());
        if (!more)
            return false;
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        run_.fail("Cannot scale the picture: " + errorText(error));
    return error == AVERROR(EAGAIN) && !run_.halted();
}

// A null frame drains the encoder. The packets go to the muxer, or into
// the part's store until the part before it is muxed. last is the time of
// the encoder's last frame. False when no more frames are wanted.
bool PictureLane::encodePicture(AVCodecContext *encoder, AVFrame *frame, AVRational timeBase,
                                int64_t &last, PicturePart *part) {
    if (frame) {
        const int64_t pts = av_rescale_q(frame->pts, timeBase, encoder->time_base);
        if (pts >= plan_.limit())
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
            progress_.setQuality(std::max(0, int32_t(AV_RL32(stats))) / double(FF_QP2LAMBDA));
        if (part) {
            packet->pts += shift;
            packet->dts += shift;
            part->packets.push_back(std::move(packet));
            packet = makePacket();
        } else if (!muxer_.write(packet.get(), plan_.stream(), encoder->time_base)) {
            return false;
        }
        progress_.pictureDone();
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF) {
        run_.fail("Cannot encode the picture: " + errorText(error));
        return false;
    }
    return !run_.halted();
}

} // namespace orvo::encoder
