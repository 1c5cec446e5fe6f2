/*
 * Opens the source, finds its picture stream and best sound stream, sets reading at the cut's
 * start, and reads packets, handing picture packets to the picture lane and sound packets to the
 * sound channel. open fixes offset_ and the expected length, which seekToStart and fromCut rely on
 * later. seekToStart leaves awaitKey_ set so that demux drops pictures until a key frame.
 * openSecond and readPictureOnly split reading across readers by discarding the other streams.
 * Each reader reports how far it got through reached, under a lock, so endedEarly can compare the
 * furthest point reached with the declared duration.
 */
#include "sourcereader.h"

#include "picturedecoder.h"
#include "picturelane.h"
#include "reasons.h"
#include "timeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace orvo::encoder {
namespace {
// Lets a reader read one stream only.
void readOnly(AVFormatContext *format, int keep) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == keep ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}
} // namespace

bool SourceReader::open() {
    const int error = input_.open(request_.source, &run_.stop());
    if (error < 0) {
        run_.fail(sourceProblem(error));
        return false;
    }
    AVFormatContext *format = input_.format();
    const int video = input_.videoStream();
    if (video < 0) {
        run_.fail("The source has no picture");
        return false;
    }
    picture_ = format->streams[video];
    // The sound is chosen relative to the picture stream, so a sound in the picture's program is
    // preferred.
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio >= 0)
        sound_ = format->streams[audio];
    // Source times need not start at 0, so offset_ is the start time plus the asked start. A file
    // starting at 1.4 s with an asked start of 10 s gives 11400000.
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    offset_ = first + std::llround(request_.start * AV_TIME_BASE);
    // expected_ is the asked length. Otherwise it is what the declared duration leaves after the
    // start, never below 0, and it stays 0 when neither is known.
    if (request_.length > 0)
        expected_ = request_.length;
    else if (format->duration != AV_NOPTS_VALUE)
        expected_ = std::max(0.0, format->duration / double(AV_TIME_BASE) - request_.start);
    return true;
}

// Formats without an index seek by searching times or guessing a byte
// position, and may land past the start or on a frame that needs earlier
// ones: when the first picture decoded from there comes after the start,
// the seek goes 1, 2, 4 and 8 seconds earlier, and at last to the beginning.
bool SourceReader::seekToStart(PictureDecoder &decoder) {
    // No seek is needed when reading from the beginning.
    if (request_.start <= 0)
        return true;
    AVFormatContext *format = input_.format();
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    // The margins tried are 0, 1, 2, 4 and 8 seconds; margin 0 seeks straight to the start.
    for (int64_t margin = 0; margin <= 8 * int64_t(AV_TIME_BASE);
         margin = margin ? 2 * margin : AV_TIME_BASE) {
        const int64_t at = offset_ - margin;
        // A target at or before the source's first time, or a failed seek, gives up and falls back
        // to a rewind.
        if (at <= first || avformat_seek_file(format, -1, INT64_MIN, at, at, 0) < 0)
            break;
        // The probe decode consumes packets, so after a landing at or before the start the same
        // seek is made again to read from there. The decoder is flushed either way.
        const int64_t landed = firstPicture(decoder);
        decoder.flush();
        if (landed != AV_NOPTS_VALUE && landed <= offset_ &&
            avformat_seek_file(format, -1, INT64_MIN, at, at, 0) >= 0) {
            awaitKey_ = true;
            return true;
        }
    }
    // If even 8 s earlier lands too late, or no seek works, reading starts at the beginning with
    // awaitKey_ left false.
    return rewind();
}

// Sets the reader back to the source's beginning, by time or else by byte.
bool SourceReader::rewind() {
    AVFormatContext *format = input_.format();
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    // A seek by time comes first; a format that cannot seek by time is set to byte 0.
    if (avformat_seek_file(format, -1, INT64_MIN, first, first, 0) < 0 &&
        avformat_seek_file(format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
        run_.fail("The source cannot be read from its start again");
        return false;
    }
    return true;
}

int64_t SourceReader::firstPicture(PictureDecoder &decoder) {
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    bool keyed = false;
    // At most 5000 packets are read. Other streams' packets and pictures before the first key
    // frame are skipped, and at the end of the data a null packet drains the decoder.
    for (int packets = 0; packets < 5000 && !run_.stopped(); ++packets) {
        const bool ended = av_read_frame(input_.format(), packet.get()) < 0;
        if (!ended && (packet->stream_index != picture_->index ||
                       (!keyed && !(packet->flags & AV_PKT_FLAG_KEY)))) {
            av_packet_unref(packet.get());
            continue;
        }
        keyed = true;
        decoder.send(ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        // The decoder may need several packets before it yields a frame, so the loop goes on until
        // a frame comes or the data ends.
        if (decoder.receive(frame.get()) >= 0) {
            firstFrame_ = std::move(frame);
            const int64_t pts = firstFrame_->best_effort_timestamp;
            return pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                         : av_rescale_q(pts, picture_->time_base, AV_TIME_BASE_Q);
        }
        if (ended)
            break;
    }
    return AV_NOPTS_VALUE;
}

bool SourceReader::openSecond(Input &input, int keep) const {
    if (input.open(request_.source, &run_.stop(), false) < 0)
        return false;
    AVFormatContext *format = input.format();
    const AVStream *own = input_.format()->streams[keep];
    // The second reader must show the same stream count, and the kept stream must have the same
    // codec and time base, so that indexes and times from this reader hold for it.
    if (format->nb_streams != input_.format()->nb_streams ||
        format->streams[keep]->codecpar->codec_id != own->codecpar->codec_id ||
        av_cmp_q(format->streams[keep]->time_base, own->time_base) != 0)
        return false;
    readOnly(format, keep);
    return true;
}

void SourceReader::readPictureOnly() {
    readOnly(input_.format(), picture_->index);
}

void SourceReader::demux(PictureLane &picture, const AVStream *sound,
                         Channel<PacketPtr> &soundPackets) {
    AVFormatContext *format = input_.format();
    Timeline timeline(format);
    PacketPtr packet = makePacket();
    bool video = true;
    bool audio = sound != nullptr;
    // Reading goes on while either side still wants packets. A side that returns false is no
    // longer fed, and the loop ends once both have stopped.
    while (!run_.halted() && (video || audio)) {
        const int error = read(format, packet.get());
        if (error < 0)
            break; // the end, or an unreadable rest, which ends the source as well
        const int index = packet->stream_index;
        // Picture and sound packets are placed on the timeline, and its end is later reported
        // through reached.
        if (index == picture_->index || (sound && index == sound->index))
            timeline.place(packet.get(), format->streams[index]);
        // Frames before the first key frame after a seek would be decoded
        // from missing references: a smear.
        if (index == picture_->index && awaitKey_ && !(packet->flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(packet.get());
            continue;
        }
        // The first picture packet let through clears the wait; when the wait was set, that packet
        // is a key frame.
        if (index == picture_->index)
            awaitKey_ = false;
        if (video && index == picture_->index) {
            video = picture.decode(packet.get());
        } else if (audio && index == sound->index) {
            // The sound packet is moved into the channel, so a fresh packet is made for the next
            // read.
            audio = soundPackets.push(std::move(packet));
            packet = makePacket();
        }
        // Frees the picture packet's data before the next read.
        av_packet_unref(packet.get());
    }
    // The picture lane is told whether its input ran to the end of the data, rather than being
    // stopped by the lane or by a halt.
    picture.endDecoding(video && !run_.halted());
    reached(timeline.end());
    soundPackets.close();
}

int SourceReader::read(AVFormatContext *format, AVPacket *packet) const {
    for (;;) {
        const int error = av_read_frame(format, packet);
        // Only EAGAIN, from a source with no data yet, is retried, every 5 ms, until the run
        // halts; any other error or the end of the data returns at once.
        if (error != AVERROR(EAGAIN) || run_.halted())
            return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SourceReader::reached(int64_t end) {
    std::lock_guard lock(endLock_);
    // Several readers report here. The furthest end is kept, and AV_NOPTS_VALUE never replaces a
    // known end.
    if (end != AV_NOPTS_VALUE && (sourceEnd_ == AV_NOPTS_VALUE || end > sourceEnd_))
        sourceEnd_ = end;
}

// A source cut short (a download that stopped) converts what is there, and
// says so: the user would otherwise take the shorter file for the whole.
std::string SourceReader::endedEarly() const {
    const AVFormatContext *format = input_.format();
    // Nothing is said when no end was seen, when the duration is unknown, or when the duration is
    // only an estimate from the bit rate.
    if (sourceEnd_ == AV_NOPTS_VALUE || format->duration <= 0 ||
        format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return {};
    const double first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time / 1e6;
    const double declared = format->duration / double(AV_TIME_BASE);
    const double wanted =
        request_.length > 0 ? std::min(declared, request_.start + request_.length) : declared;
    const double reached = sourceEnd_ / double(AV_TIME_BASE) - first;
    // A shortfall up to the larger of 0.5 s and a twentieth of the declared length is ignored.
    // With 600 s declared the allowance is 30 s, so reaching 560 of 600 wanted falls 40 s short
    // and is reported.
    if (wanted - reached <= std::max(0.5, declared / 20))
        return {};
    // The point reached is shown in whole seconds as hours, minutes and seconds: 3725 becomes
    // 01:02:05.
    const int at = static_cast<int>(reached);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", at / 3600, at / 60 % 60, at % 60);
    return std::string("The source ends early, at ") + clock + " of its " +
           std::to_string(static_cast<int>(std::lround(declared))) +
           " seconds: only that part was converted";
}

int64_t SourceReader::fromCut(const AVPacket *packet) const {
    if (packet->pts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    // offset_ is rescaled to the picture stream's time base and subtracted, so a packet at the
    // cut's start gets 0 and earlier ones go negative.
    return packet->pts - av_rescale_q(offset_, AV_TIME_BASE_Q, picture_->time_base);
}

int64_t SourceReader::fromCut(const AVFrame *frame, const AVStream *stream, int64_t guess) const {
    const int64_t pts = frame->best_effort_timestamp;
    // The guess is returned without the cut subtracted, so it must already count from the cut.
    if (pts == AV_NOPTS_VALUE)
        return guess;
    return pts - av_rescale_q(offset_, AV_TIME_BASE_Q, stream->time_base);
}

} // namespace orvo::encoder
