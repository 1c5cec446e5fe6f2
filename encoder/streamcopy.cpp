/*
 * Copies the packets of a requested time range of a source into the output container without
 * re-encoding the picture, and decides when to do so. readRange opens its own reader, seeks near
 * the start and feeds every packet to a RangeSelector, which holds sound back until the first key
 * frame and hands the packets of the range, with the cut time, to a sink. scanRange uses that sink
 * to total bytes, counts and times into a SourceRange; StreamCopy::run uses it to rebase times and
 * write through the muxer, sending sound to a separate encoding thread when asked. copyWhenItFits,
 * soundFits and keepSmaller open a CopySource, scan the range and consult CopyRule before any
 * copy.
 */
#include "streamcopy.h"

#include "copyrule.h"
#include "input.h"
#include "muxer.h"
#include "orvo/orvo_api.h"
#include "reasons.h"
#include "runstate.h"
#include "soundpath.h"
#include "sourcereader.h"
#include "status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvo::encoder {
namespace {

// At most one non-final status line per quarter second; CopyReport::report measures against it.
constexpr auto kReportEvery = std::chrono::milliseconds(250);

// Falls back to 25 pictures a second when the stream gives no usable rate, so the divisions by it
// never divide by zero: at 25, one picture lasts 40000 AV_TIME_BASE units and half a picture
// 20000.
double pictureRate(const AVStream *video) {
    const double rate = usableRate(video);
    return rate > 0 ? rate : 25;
}

// Which packets of the range a copy takes, fed in the source's order.
class RangeSelector {
public:
    // cut starts as the caller's value and is replaced by the first key frame's time only when
    // cutAtKey is set; the sink is held by reference and must outlive the selector.
    RangeSelector(const AVStream *video, const AVStream *audio, int64_t cut, int64_t end,
                  bool cutAtKey, const PacketSink &sink)
        : video_(video), audio_(audio), cut_(cut), end_(end), cutAtKey_(cutAtKey), sink_(sink) {}

    // False once both streams are past the range.
    bool feed(PacketPtr packet) {
        // Packets of other streams are dropped here but still let the end test below stop the
        // read.
        if (packet->stream_index == video_->index)
            takePicture(std::move(packet));
        else if (audio_ && packet->stream_index == audio_->index)
            takeSound(std::move(packet));
        // With no sound stream only the picture's end counts; false makes readRange stop reading.
        return !(videoDone_ && (!audio_ || audioDone_));
    }
    int64_t cut() const { return cut_; }
    bool started() const { return started_; }

private:
    void takePicture(PacketPtr packet) {
        if (videoDone_)
            return;
        // Until the first key frame nothing is handed over and the cut is not yet known.
        if (!started_) {
            if (!(packet->flags & AV_PKT_FLAG_KEY))
                return; // nothing before the first key frame decodes
            started_ = true;
            if (cutAtKey_)
                cut_ = timeOf(packet.get(), video_);
            // started_ is already true, so each replayed sound packet is filtered against the new
            // cut instead of being queued again into the deque being walked.
            for (PacketPtr &early : early_)
                takeSound(std::move(early));
            early_.clear();
        }
        const int64_t at = timeOf(packet.get(), video_);
        // A packet without a decoding time is judged by its showing time for the end test.
        const int64_t decoded = packet->dts == AV_NOPTS_VALUE
                                    ? at
                                    : av_rescale_q(packet->dts, video_->time_base, AV_TIME_BASE_Q);
        if (decoded >= end_) {
            videoDone_ = true; // every later picture shows at or after the end
            return;
        }
        // A packet without any time has AV_NOPTS_VALUE, the smallest int64_t, so it is dropped
        // here too.
        if (at < cut_)
            return; // leading pictures of an open group that refer to what went before
        if (at >= end_) {
            beyond_.push_back(std::move(packet)); // kept only if a picture inside refers to it
            return;
        }
        // Held pictures go out before the next picture inside the range, keeping decoding order;
        // any still held when the picture stream ends are never handed over.
        for (PacketPtr &held : beyond_)
            sink_(held.get(), cut_);
        beyond_.clear();
        sink_(packet.get(), cut_);
    }

    void takeSound(PacketPtr packet) {
        if (audioDone_)
            return;
        if (!started_) {
            early_.push_back(std::move(packet));
            return;
        }
        const int64_t at = timeOf(packet.get(), audio_);
        // A sound packet without a time is never taken as past the end.
        if (at >= end_) {
            audioDone_ = true;
            return;
        }
        // From the start the encoder's priming before the picture comes too.
        if (!cutAtKey_ || at == AV_NOPTS_VALUE || at + durationOf(packet.get(), audio_) > cut_)
            sink_(packet.get(), cut_);
    }

    const AVStream *video_;
    const AVStream *audio_;
    int64_t cut_;
    int64_t end_;
    bool cutAtKey_;
    const PacketSink &sink_;
    bool started_ = false;
    bool videoDone_ = false, audioDone_ = false;
    std::deque<PacketPtr> early_;  // sound read before the first key frame
    std::deque<PacketPtr> beyond_; // pictures past the end, in decoding order
};

} // namespace

int64_t timeOf(const AVPacket *packet, const AVStream *stream) {
    // The showing time is preferred and the decoding time used when it is missing; both are
    // rescaled from the stream's time base to microseconds.
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    return at == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                : av_rescale_q(at, stream->time_base, AV_TIME_BASE_Q);
}

int64_t durationOf(const AVPacket *packet, const AVStream *stream) {
    // No AV_NOPTS_VALUE check: a packet without a length gives 0.
    return av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q);
}

// The stream pointers belong to input's format context, so input must stay open while they are
// used.
bool CopySource::open(const std::string &path, const std::atomic<bool> &stop) {
    if (input.open(path, &stop) < 0 || input.videoStream() < 0)
        return false;
    AVFormatContext *format = input.format();
    video = format->streams[input.videoStream()];
    // The sound is the best audio stream related to the picture; none leaves audio null.
    const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video->index, nullptr, 0);
    audio = sound >= 0 ? format->streams[sound] : nullptr;
    return true;
}

bool readRange(AVFormatContext *format, const AVStream *video, const AVStream *audio,
               const Request &request, const std::atomic<bool> &stop, const PacketSink &sink) {
    // A reader of its own, at the file's very beginning unless cut: a seek
    // to the start time may skip the sound's priming before it.
    Input reader;
    // The own reader opens the same file, so the stream indexes of format are looked up again in
    // it.
    if (reader.open(request.source, &stop, false) < 0)
        return false;
    AVFormatContext *own = reader.format();
    const AVStream *picture = own->streams[video->index];
    const AVStream *sound = audio ? own->streams[audio->index] : nullptr;
    // Times are counted from the file's start time: a start time of 0 and a request start of 12.5
    // give 12500000.
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    const int64_t start = first + std::llround(request.start * AV_TIME_BASE);
    const int64_t end =
        request.length > 0 ? start + std::llround(request.length * AV_TIME_BASE) : INT64_MAX;
    // A key frame within half a picture after the start point starts the cut too.
    const int64_t at = start + std::llround(AV_TIME_BASE / pictureRate(video) / 2);
    if (request.start > 0 && avformat_seek_file(own, -1, INT64_MIN, at, at, 0) < 0)
        return false;
    // Without a start point the cut stays the file's first time, and the whole range from the
    // first key frame on is taken.
    RangeSelector selector(picture, sound, first, end, request.start > 0, sink);
    for (;;) {
        if (stop)
            return false;
        PacketPtr packet = makePacket();
        const int error = av_read_frame(own, packet.get());
        // EAGAIN is retried; any other error, end of file included, ends the read.
        if (error == AVERROR(EAGAIN))
            continue;
        if (error < 0 || !selector.feed(std::move(packet)))
            break;
    }
    // True once a key frame was reached, even if a read error ended the range early.
    return selector.started();
}

SourceRange scanRange(AVFormatContext *format, const AVStream *video, const AVStream *audio,
                      const Request &request, const std::atomic<bool> &stop) {
    SourceRange range;
    int64_t reached = 0;
    // Every packet handed over is counted, including early sound and held pictures past the end;
    // the cut is constant once the selector has started.
    const bool read = readRange(format, video, audio, request, stop, [&](AVPacket *p, int64_t cut) {
        const bool picture = p->stream_index == video->index;
        const AVStream *stream = picture ? video : audio;
        (picture ? range.pictureBytes : range.soundBytes) += p->size;
        ++(picture ? range.pictures : range.soundPackets);
        range.cut = cut;
        const int64_t at = timeOf(p, stream);
        if (at == AV_NOPTS_VALUE)
            return;
        // A negative length counts as zero.
        const int64_t until = at + std::max<int64_t>(durationOf(p, stream), 0);
        reached = std::max(reached, until);
        if (picture) {
            range.picturesFrom = std::min(range.picturesFrom, at);
            // A last picture without a length shows for one picture's time.
            range.picturesUntil = std::max<int64_t>(
                range.picturesUntil,
                until > at ? until : at + std::llround(AV_TIME_BASE / pictureRate(video)));
        }
    });
    if (!read)
        return range;
    const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    const int64_t start = first + std::llround(request.start * AV_TIME_BASE);
    range.end =
        request.length > 0 ? start + std::llround(request.length * AV_TIME_BASE) : INT64_MAX;
    // Start 12500000 and cut 12480000 at 25 pictures a second differ by 20000, which is half a
    // picture, so the start counts as a key frame.
    range.keyAtStart =
        request.start <= 0 ||
        std::llabs(range.cut - start) <= std::llround(AV_TIME_BASE / pictureRate(video) / 2);
    // Seconds run from the cut to the earlier of the range's end and the furthest time reached:
    // cut 12480000, reached 20000000 and no end give 7.52.
    range.seconds =
        std::max<int64_t>(0, std::min(reached, range.end) - range.cut) / double(AV_TIME_BASE);
    range.picturesUntil = std::min(range.picturesUntil, range.end);
    return range;
}

// The container picks its own tag (HEVC in MP4 is hvc1 for Apple's
// players); the turn, the mastering display and the light levels go with it.
bool copyStream(const AVStream *source, AVStream *stream) {
    if (!stream || avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
        return false;
    // A zero tag lets the muxer pick its own; HEVC is then set to hvc1.
    stream->codecpar->codec_tag = 0;
    if (source->codecpar->codec_id == AV_CODEC_ID_HEVC)
        stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;
    stream->sample_aspect_ratio = source->sample_aspect_ratio;
    // Each side data entry is copied byte for byte; one failed allocation fails the whole stream.
    for (int i = 0; i < source->nb_side_data; ++i) {
        const AVPacketSideData &data = source->side_data[i];
        uint8_t *copy = av_stream_new_side_data(stream, data.type, data.size);
        if (!copy)
            return false;
        std::copy(data.data, data.data + data.size, copy);
    }
    return true;
}

Result StreamCopy::run(AVFormatContext *format, const AVStream *video, const AVStream *audio,
                       const SourceRange &range, bool encodeSound) {
    // An existing destination is never overwritten.
    struct stat existing {};
    if (stat(request_.destination.c_str(), &existing) == 0)
        return {Outcome::Failed, "A file named \"" + request_.destination + "\" already exists"};
    // The sound to encode goes the conversion's way (soundpath.h), its times
    // from the start point, which the copy's key frame is within half a picture of.
    RunState run(stop_, nullptr); // a copy takes seconds: it is not held
    Muxer muxer(run);
    SourceReader reader(request_, run);
    SoundPath sound(request_, run, reader, muxer);
    if (encodeSound && reader.open())
        sound.open(reader.sound());
    AVStream *videoOut = nullptr, *audioOut = nullptr;
    // The steps run in order and stop at the first failure: streams are added after the muxer is
    // created and before the header is written; audioOut stays null when the sound is absent or
    // encoded.
    const bool ready = !run.failed() && (!encodeSound || sound.plan()) &&
                       muxer.create(request_, audio != nullptr) &&
                       copyStream(video, videoOut = muxer.addStream()) &&
                       (!audio || encodeSound || copyStream(audio, audioOut = muxer.addStream())) &&
                       (!encodeSound || sound.openEncoder()) && muxer.writeHeader();
    // The generic message is used only when no step recorded a more specific failure.
    if (!ready && !run.failed())
        run.fail("The converter cannot copy this clip into the \"" + request_.format + "\" format");
    std::thread encoding;
    // The sound encoder runs on its own thread, taking the packets pushed into its queue below.
    if (ready && sound.stream())
        encoding = std::thread(&SoundPath::run, &sound, false);
    double seconds = 0;
    if (ready)
        readRange(format, video, audio, request_, stop_, [&](AVPacket *packet, int64_t cut) {
            const bool picture = packet->stream_index == video->index;
            // Once the run is halted, packets still arrive until the read ends but are dropped.
            if (run.halted())
                return;
            if (!picture && encodeSound) {
                // A sound that cannot be decoded leaves a silent film.
                PacketPtr handed = makePacket();
                if (sound.stream() && av_packet_ref(handed.get(), packet) >= 0)
                    sound.packets().push(std::move(handed));
                return;
            }
            const AVStream *in = picture ? video : audio;
            if (picture) {
                ++frames_;
                // seconds is the latest picture time reached, counted from the cut.
                seconds = std::max(seconds, (timeOf(packet, video) - cut) / double(AV_TIME_BASE));
                report_.report(frames_, muxer.bytesWritten(), seconds, range.seconds, false);
            }
            // The cut in the stream's time base: 12480000 microseconds at 1/90000 is 1123200.
            const int64_t shift = av_rescale_q(cut, AV_TIME_BASE_Q, in->time_base);
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts -= shift;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts -= shift;
            // The source's byte position means nothing in the output.
            packet->pos = -1;
            muxer.write(packet, picture ? videoOut : audioOut, in->time_base);
        });
    // Closing the queue lets the encoding thread finish; it must be joined before sound leaves
    // scope.
    sound.packets().close();
    if (encoding.joinable())
        encoding.join();
    // A stop is reported ahead of any failure it caused.
    if (run.stopped())
        return {Outcome::Stopped, {}};
    if (!run.failed() && frames_ == 0)
        run.fail("No picture could be read from the source");
    // The file is finished only when nothing failed.
    if (!run.failed())
        muxer.finish();
    if (run.failed())
        return {Outcome::Failed, run.failure()};
    report_.report(frames_, muxer.bytesWritten(), seconds, range.seconds, true);
    return {Outcome::Copied, std::string(ORVO_INFO_PREFIX) +
                                 (!audio        ? "Copied the picture (the source has no sound)"
                                  : encodeSound ? "Copied the picture; the sound was encoded"
                                                : "Copied the picture and the sound")};
}

void CopyReport::report(int64_t frames, int64_t bytes, double seconds, double total, bool last) {
    const auto now = std::chrono::steady_clock::now();
    // Lines between the interval are skipped, but the last is always sent.
    if (!report_ || (!last && now - reported_ < kReportEvery))
        return;
    reported_ = now;
    Status status;
    status.frames = frames;
    const double wall = std::chrono::duration<double>(now - started_).count();
    status.fps = wall > 0 ? frames / wall : 0;
    status.bytes = bytes;
    status.seconds = seconds;
    // The share stays below 100 until the last line: 3.76 of 7.52 seconds gives 50; no known total
    // gives 0.
    const int percent = last ? 100 : total > 0 ? std::clamp(int(seconds * 100 / total), 0, 99) : 0;
    report_(statusLine(status), percent);
}

} // namespace orvo::encoder

namespace orvo::encoder {
namespace {

std::string megabytes(int64_t bytes) {
    char text[32];
    // Decimal megabytes: 1500000 bytes show as 1.5 MB.
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    return text;
}

// The source's bytes for the range: its packets' share of the file.
int64_t sourceBytes(CopySource &source, const Request &request, const SourceRange &range,
                    const std::atomic<bool> &stop) {
    struct stat file {};
    if (stat(request.source.c_str(), &file) != 0)
        return 0;
    // A source taken whole counts its full file size.
    if (request.start <= 0 && request.length <= 0)
        return file.st_size;
    Request whole = request;
    whole.start = whole.length = 0;
    const SourceRange all =
        scanRange(source.input.format(), source.video, source.audio, whole, stop);
    const int64_t packets = all.pictureBytes + all.soundBytes;
    // The range's share of all packet bytes, applied to the file size: 20 of 80 MB of packets in a
    // 100 MB file gives 25 MB.
    return packets > 0 ? std::llround(double(file.st_size) *
                                      (range.pictureBytes + range.soundBytes) / packets)
                       : file.st_size;
}

} // namespace

std::optional<Result> copyWhenItFits(const Request &request, const std::atomic<bool> &stop,
                                     const Reporter &report) {
    CopySource source;
    // No copy is tried, and the conversion reports the problem.
    if (!source.open(request.source, stop))
        return std::nullopt; // the conversion says what is wrong with it
    AVFormatContext *format = source.input.format();
    const SourceRange range = scanRange(format, source.video, source.audio, request, stop);
    const CopyRule rule(request, source.video, source.audio);
    if (!rule.pictureFits(range))
        return std::nullopt;
    // A sound that does not fit is encoded beside the copied picture.
    const bool encodeSound = source.audio && !rule.soundFits(range);
    return StreamCopy(request, stop, report)
        .run(format, source.video, source.audio, range, encodeSound);
}

bool soundFits(const Request &request, const std::atomic<bool> &stop) {
    CopySource source;
    // A source without sound never fits.
    if (!source.open(request.source, stop) || !source.audio)
        return false;
    const SourceRange range =
        scanRange(source.input.format(), source.video, source.audio, request, stop);
    return CopyRule(request, source.video, source.audio).soundFits(range);
}

Result keepSmaller(const Request &request, const std::atomic<bool> &stop, const Reporter &report,
                   Result converted) {
    struct stat written {};
    CopySource source;
    // Only a finished conversion with a written file and a readable source is compared.
    if (converted.outcome != Outcome::Done || stat(request.destination.c_str(), &written) != 0 ||
        !source.open(request.source, stop))
        return converted;
    AVFormatContext *format = source.input.format();
    const SourceRange range = scanRange(format, source.video, source.audio, request, stop);
    const int64_t own = sourceBytes(source, request, range, stop);
    // A converted file no larger than the source's range, or an unknown source size, is kept.
    if (own <= 0 || written.st_size <= own)
        return converted;
    const CopyRule rule(request, source.video, source.audio);
    // The file just written is this clip's own: the copy takes its name.
    if (rule.pictureFits(range) && (!source.audio || rule.soundFits(range)) &&
        unlink(request.destination.c_str()) == 0)
        return StreamCopy(request, stop, report).run(format, source.video, source.audio, range);
    // The note goes on a line of its own after any existing reason.
    converted.reason += (converted.reason.empty() ? "" : "\n") +
                        std::string("The converted clip is larger than its source (") +
                        megabytes(written.st_size) + " against " + megabytes(own) + ")";
    return converted;
}

} // namespace orvo::encoder
