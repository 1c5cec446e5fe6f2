#include "conversion.h"

#include "parts.h"
#include "videosettings.h"

extern "C" {
#include <libavutil/cpu.h>
}
#include <algorithm>
#include <cmath>

namespace orvo::encoder {
namespace {
// A lane may run this many parts ahead of the oldest part not yet muxed
// (per lane): their encoded pictures wait in memory.
constexpr size_t kPartsAhead = 2;
// Seconds of sound its reader may hand over ahead of the sound's thread,
// in at most so many packets. That thread runs behind the lanes and takes
// what they leave; the lanes wait on where the reader stands. With 64
// packets (1.4 s of AAC) they soon waited on the sound's thread, a core
// half idle meanwhile: a 60 s 720p clip took 3 % longer. 20 s of AAC's
// packets take under 1 MB.
constexpr int kSoundQueued = 20;
constexpr size_t kSoundPacketsMost = 1024;

// Lets a reader read one stream only.
void readOnly(AVFormatContext *format, int keep) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == keep ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}
} // namespace

// What one part's conversion keeps while it runs.
struct Conversion::PartRun {
    Part &part;
    PictureFilter filter;
    CodecPtr encoder;
    PictureChoice choice;
    int64_t last = -1;              // the encoder's last time
    int64_t from = INT64_MIN;       // the part's first picture, from the cut's start
    int64_t until = AV_NOPTS_VALUE; // the next part's first picture
    bool shown = false;             // a picture went on to the filter
    int64_t guess = 0;              // the time of a picture without one
};

// Opens a second reader of the source that reads one stream only.
bool Conversion::openReader(Input &input, int keep) {
    if (input.open(request_.source, &stop_, false) < 0)
        return false;
    AVFormatContext *format = input.format();
    const AVStream *own = input_.format()->streams[keep];
    if (format->nb_streams != input_.format()->nb_streams ||
        format->streams[keep]->codecpar->codec_id != own->codecpar->codec_id ||
        av_cmp_q(format->streams[keep]->time_base, own->time_base) != 0)
        return false;
    readOnly(format, keep);
    return true;
}

// Where a part starts, AV_TIME_BASE units from the cut's start.
int64_t Conversion::partTime(size_t index) const {
    return av_rescale_q(parts_[index].start, videoIn_->time_base, AV_TIME_BASE_Q) - offset_;
}

// Cuts the picture into parts where the source allows it (see parts.h).
// Each lane after the first and the sound get readers of their own; if one
// cannot open, the clip stays whole. So does a clip whose encoder does
// better with threads of its own, and one that may go to a hardware
// encoder (one session at a time).
bool Conversion::planParts() {
    if (request_.hardware)
        hardware_ = hardwareChoices(request_.videoCodec, thisMachine());
    const bool whole = modernEncoder(request_.videoCodec) &&
                       (!partsSuit(request_.videoCodec) || !hardware_.empty());
    const int lanes = request_.lanes > 0 ? request_.lanes
                      : whole            ? 1
                                         : laneCount(videoIn_, av_cpu_count());
    const AVRational base = videoIn_->time_base;
    const int64_t from = av_rescale_q(offset_, AV_TIME_BASE_Q, base);
    const int64_t to = request_.length > 0
                           ? from + av_rescale_q(std::llround(request_.length * AV_TIME_BASE),
                                                 AV_TIME_BASE_Q, base)
                           : INT64_MAX;
    const std::vector<int64_t> starts = partStarts(input_.format(), videoIn_, from, to, lanes);
    const size_t extra = std::min<size_t>(lanes, starts.size() + 1) - 1;
    for (size_t i = 0; i < extra; ++i) {
        auto lane = std::make_unique<Lane>();
        if (!openReader(lane->input, videoIn_->index)) {
            lanes_.clear();
            return true;
        }
        lanes_.push_back(std::move(lane));
    }
    if (lanes_.empty() || (audioIn_ && !openReader(soundInput_, audioIn_->index))) {
        lanes_.clear();
        return true;
    }
    const AVCodecParameters *sound = audioIn_ ? audioIn_->codecpar : nullptr;
    if (sound && sound->frame_size > 0 && sound->sample_rate > 0)
        audioPackets_.setCapacity(
            std::clamp(size_t(kSoundQueued) * sound->sample_rate / sound->frame_size, kSoundPackets,
                       kSoundPacketsMost));
    // The sound's reader starts at the cut; where the seek lands before
    // it, the sound's filter drops what comes earlier.
    if (audioIn_ && request_.start > 0)
        avformat_seek_file(soundInput_.format(), -1, INT64_MIN, offset_, offset_, 0);
    readOnly(input_.format(), videoIn_->index);
    parts_.resize(starts.size() + 1);
    for (size_t i = 0; i < starts.size(); ++i)
        parts_[i + 1].start = starts[i];
    return true;
}

// One lane: the first starts with the first part, where the conversion's
// reader already stands; then each takes the next part nobody has taken.
void Conversion::pictureLane(size_t lane) {
    Input &input = lane ? lanes_[lane - 1]->input : input_;
    PictureDecoder &decoder = lane ? lanes_[lane - 1]->decoder : videoDecoder_;
    // A tone-mapper serves one thread: the first lane takes the clip's,
    // each other one its own.
    std::unique_ptr<ToneMapper> own =
        lane && toneMapper_ ? std::make_unique<ToneMapper>() : nullptr;
    ToneMapper *mapper = own ? own.get() : toneMapper_.get();
    for (size_t part = lane ? claimPart() : 0; part < parts_.size(); part = claimPart()) {
        convertPart(part, input, decoder, mapper);
        if (halted())
            return;
        finishPart(part);
    }
}

// The next part to convert, or parts_.size() when none is left or the
// conversion ends.
size_t Conversion::claimPart() {
    std::unique_lock lock(partLock_);
    const size_t ahead = kPartsAhead * (lanes_.size() + 1);
    const auto waits = [&] {
        return nextPart_ < parts_.size() &&
               (nextPart_ >= partsMuxed_ + ahead ||
                (audioIn_ && partTime(nextPart_) - kDrift > soundRead_));
    };
    while (!halted() && waits())
        partChanged_.wait_for(lock, std::chrono::milliseconds(50)); // a stop does not notify
    if (halted() || nextPart_ >= parts_.size())
        return parts_.size();
    return nextPart_++;
}

// Converts one part with an encoder of its own into the part's packets:
// from its key frame up to the next part's, whose picture is still decoded
// when pictures shown before it refer to it.
void Conversion::convertPart(size_t index, Input &input, PictureDecoder &decoder,
                             ToneMapper *mapper) {
    Part &part = parts_[index];
    AVFormatContext *format = input.format();
    const int video = videoIn_->index;
    const AVRational base = videoIn_->time_base;
    if (index > 0) {
        if (avformat_seek_file(format, video, INT64_MIN, part.start, part.start, 0) < 0) {
            fail("The source cannot be read from its start again");
            return;
        }
        decoder.flush();
    }
    int error = 0;
    PartRun run{part, {}, makeVideoEncoder(error), pictureChoice()};
    if (!run.encoder) {
        fail("Cannot start the " + encoderName_ + " encoder: " + errorText(error));
        return;
    }
    PictureShape shape = picture_;
    shape.resumes = index > 0;
    std::string reason;
    if (run.filter.build(base, shape, mapper, reason) < 0) {
        fail(reason);
        return;
    }
    const int64_t cut = av_rescale_q(offset_, AV_TIME_BASE_Q, base);
    const int64_t next = index + 1 < parts_.size() ? parts_[index + 1].start : INT64_MAX;
    bool keyed = index > 0 ? false : !awaitKey_;
    int64_t reached = AV_NOPTS_VALUE;
    const auto feed = [&](AVPacket *packet) {
        const int64_t decoding = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (decoding != AV_NOPTS_VALUE) {
            const int64_t ends = av_rescale_q(decoding + std::max<int64_t>(packet->duration, 0),
                                              base, AV_TIME_BASE_Q);
            reached = reached == AV_NOPTS_VALUE ? ends : std::max(reached, ends);
        }
        const bool wanted = run.choice.wanted(packet, sourcePts(packet));
        decoder.setSkip(wanted ? AVDISCARD_DEFAULT : AVDISCARD_NONREF);
        decoder.send(packet);
        av_packet_unref(packet);
        return takePictures(decoder, run);
    };
    // The next part's key frame: decoded here only when a picture shown
    // before it refers to it (open groups).
    PacketPtr boundary;
    PacketPtr packet = makePacket();
    bool more = true;
    while (more && !halted()) {
        if (readPacket(format, packet.get()) < 0)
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
            if (!key || (index > 0 && indexed < part.start)) {
                av_packet_unref(packet.get());
                continue;
            }
            keyed = true;
            if (index > 0)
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
    if (more && !halted()) {
        decoder.send(nullptr);
        more = takePictures(decoder, run);
    }
    sourceReached(reached);
    if (halted())
        return;
    // The part's last picture lasts up to the next part's first; the clip's
    // last one for its whole time, or up to the end of the last one left
    // undecoded.
    int64_t end = run.until;
    if (end == AV_NOPTS_VALUE && run.shown)
        end = run.choice.end();
    if (more && end != AV_NOPTS_VALUE) {
        run.filter.close(end);
        filterVideo(run.filter, nullptr, run.encoder.get(), run.last, &part);
    }
    encodeVideo(run.encoder.get(), nullptr, {}, run.last, &part);
}

// Hands the part's pictures on to its filters and encoder. False when the
// clip's picture is complete or the conversion ends.
bool Conversion::takePictures(PictureDecoder &decoder, PartRun &run) {
    const int64_t oneFrame = sourceFrameLength();
    FramePtr frame = makeFrame();
    while (decoder.receive(frame.get()) >= 0) {
        frame->pts = rebase(frame.get(), videoIn_, run.guess);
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
        if (!filterVideo(run.filter, frame.get(), run.encoder.get(), run.last, &run.part))
            return false;
    }
    return !halted();
}

// Muxes every finished part whose turn has come.
void Conversion::finishPart(size_t index) {
    std::lock_guard lock(partLock_);
    parts_[index].done = true;
    while (partsMuxed_ < parts_.size() && parts_[partsMuxed_].done) {
        for (PacketPtr &packet : parts_[partsMuxed_].packets)
            if (!halted() && !writePacket(packet.get(), videoOut_, av_inv_q(picture_.rate)))
                break;
        std::vector<PacketPtr>().swap(parts_[partsMuxed_].packets);
        ++partsMuxed_;
        muxedUntil_ = partsMuxed_ < parts_.size() ? partTime(partsMuxed_) : INT64_MAX;
    }
    partChanged_.notify_all();
}

void Conversion::sourceReached(int64_t end) {
    std::lock_guard lock(sourceEndLock_);
    if (end != AV_NOPTS_VALUE && (sourceEnd_ == AV_NOPTS_VALUE || end > sourceEnd_))
        sourceEnd_ = end;
}

} // namespace orvo::encoder
