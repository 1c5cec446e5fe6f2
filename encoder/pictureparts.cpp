#include "pictureparts.h"

#include "parts.h"
#include "timeline.h"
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
// The picture muxed so far and the sound stay this close, either ahead, so
// that the muxer (whose window is three times this) interleaves them as
// when one reader reads both. At 30 s the muxer held 1-2 MB more of a 720p
// clip's picture waiting for its sound; at 10 s the sound kept pace with
// the lanes instead of filling the core a lane leaves at the end (5 %
// longer).
constexpr int64_t kDrift = 20 * int64_t(AV_TIME_BASE);
} // namespace

PictureParts::PictureParts(const Request &request, RunState &run, SourceReader &reader,
                           PicturePlan &plan, Muxer &muxer, Progress &progress, SoundPath &sound,
                           PictureLane &first)
    : request_(request), run_(run), reader_(reader), plan_(plan), muxer_(muxer), sound_(sound),
      first_(first), progress_(progress), store_(request) {
    run_.onFail([this] { partChanged_.notify_all(); });
}

void PictureParts::plan(bool mayUseHardware) {
    const AVStream *picture = reader_.picture();
    const AVStream *sound = sound_.stream();
    const bool whole =
        modernEncoder(request_.videoCodec) && (!partsSuit(request_.videoCodec) || mayUseHardware);
    const int lanes = request_.lanes > 0 ? request_.lanes
                      : whole            ? 1
                                         : laneCount(picture, av_cpu_count());
    const AVRational base = picture->time_base;
    const int64_t offset = reader_.offset();
    const int64_t from = av_rescale_q(offset, AV_TIME_BASE_Q, base);
    const int64_t to = request_.length > 0
                           ? from + av_rescale_q(std::llround(request_.length * AV_TIME_BASE),
                                                 AV_TIME_BASE_Q, base)
                           : INT64_MAX;
    const std::vector<int64_t> starts = partStarts(reader_.format(), picture, from, to, lanes);
    const size_t extra = std::min<size_t>(lanes, starts.size() + 1) - 1;
    for (size_t i = 0; i < extra; ++i) {
        auto lane = std::make_unique<PictureLane>(run_, reader_, plan_, muxer_, progress_, nullptr);
        if (!reader_.openSecond(lane->input(), picture->index)) {
            lanes_.clear();
            return;
        }
        lanes_.push_back(std::move(lane));
    }
    if (lanes_.empty() || (sound && !reader_.openSecond(soundInput_, sound->index))) {
        lanes_.clear();
        return;
    }
    const AVCodecParameters *codec = sound ? sound->codecpar : nullptr;
    if (codec && codec->frame_size > 0 && codec->sample_rate > 0)
        sound_.packets().setCapacity(
            std::clamp(size_t(kSoundQueued) * codec->sample_rate / codec->frame_size,
                       SoundPath::kPackets, kSoundPacketsMost));
    // The sound's reader starts at the cut; where the seek lands before
    // it, the sound's filter drops what comes earlier.
    if (sound && request_.start > 0)
        avformat_seek_file(soundInput_.format(), -1, INT64_MIN, offset, offset, 0);
    reader_.readPictureOnly();
    parts_.resize(starts.size() + 1);
    for (size_t i = 0; i < starts.size(); ++i)
        parts_[i + 1].start = starts[i];
}

bool PictureParts::openDecoders(std::string *reason) {
    for (auto &lane : lanes_)
        if (!lane->openDecoder(1, reason))
            return false;
    return true;
}

void PictureParts::openStore() {
    std::vector<int64_t> starts;
    for (const PicturePart &part : parts_)
        starts.push_back(part.start);
    store_.open(starts, reader_.offset(), plan_.stream(), plan_.encoderName());
}

// Where a part starts, AV_TIME_BASE units from the cut's start.
int64_t PictureParts::partTime(size_t index) const {
    return av_rescale_q(parts_[index].start, reader_.picture()->time_base, AV_TIME_BASE_Q) -
           reader_.offset();
}

// One lane: the first starts with the first part, where the source's
// reader already stands; then each takes the next part nobody has taken.
void PictureParts::runLane(size_t index) {
    PictureLane &lane = index ? *lanes_[index - 1] : first_;
    // A tone-mapper serves one thread: the first lane takes the clip's,
    // each other one its own.
    std::unique_ptr<ToneMapper> own =
        index && plan_.toneMapper() ? std::make_unique<ToneMapper>() : nullptr;
    ToneMapper *mapper = own ? own.get() : plan_.toneMapper();
    for (size_t part = index ? claimPart() : 0; part < parts_.size(); part = claimPart()) {
        PicturePart &current = parts_[part];
        if (store_.take(part, current)) {
            reader_.reached(current.reached);
            progress_.picturesDone(int64_t(current.packets.size()));
            finishPart(part);
            continue;
        }
        const int64_t next = part + 1 < parts_.size() ? parts_[part + 1].start : INT64_MAX;
        lane.convertPart(current, part == 0, next, mapper);
        if (run_.halted())
            return;
        store_.keep(part, current);
        finishPart(part);
    }
}

// The next part to convert, or parts_.size() when none is left or the
// conversion ends.
size_t PictureParts::claimPart() {
    std::unique_lock lock(partLock_);
    const size_t ahead = kPartsAhead * lanes();
    const auto waits = [&] {
        return nextPart_ < parts_.size() &&
               (nextPart_ >= partsMuxed_ + ahead ||
                (sound_.stream() && partTime(nextPart_) - kDrift > soundRead_));
    };
    while (!run_.halted() && waits())
        partChanged_.wait_for(lock, std::chrono::milliseconds(50)); // a stop does not notify
    if (run_.halted() || nextPart_ >= parts_.size())
        return parts_.size();
    return nextPart_++;
}

// Muxes every finished part whose turn has come.
void PictureParts::finishPart(size_t index) {
    std::lock_guard lock(partLock_);
    parts_[index].done = true;
    while (partsMuxed_ < parts_.size() && parts_[partsMuxed_].done) {
        for (PacketPtr &packet : parts_[partsMuxed_].packets)
            if (!run_.halted() &&
                !muxer_.write(packet.get(), plan_.stream(), av_inv_q(plan_.shape().rate)))
                break;
        std::vector<PacketPtr>().swap(parts_[partsMuxed_].packets);
        ++partsMuxed_;
        muxedUntil_ = partsMuxed_ < parts_.size() ? partTime(partsMuxed_) : INT64_MAX;
    }
    partChanged_.notify_all();
}

// The sound's own reader: its packets go to the sound's thread as the
// source's reader hands them over for a clip kept whole.
void PictureParts::readSound() {
    AVFormatContext *format = soundInput_.format();
    const AVStream *stream = format->streams[sound_.stream()->index];
    Channel<PacketPtr> &packets = sound_.packets();
    Timeline timeline(format);
    PacketPtr packet = makePacket();
    bool more = true;
    while (more && !run_.halted()) {
        if (reader_.read(format, packet.get()) < 0)
            break;
        if (packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        timeline.place(packet.get(), stream);
        if (packet->dts != AV_NOPTS_VALUE) {
            const int64_t at =
                av_rescale_q(packet->dts, stream->time_base, AV_TIME_BASE_Q) - reader_.offset();
            std::unique_lock lock(partLock_);
            soundRead_ = at;
            partChanged_.notify_all();
            while (!run_.halted() && at - kDrift > muxedUntil_)
                partChanged_.wait_for(lock, std::chrono::milliseconds(50));
        }
        more = packets.push(std::move(packet));
        packet = makePacket();
    }
    reader_.reached(timeline.end());
    packets.close();
    std::lock_guard lock(partLock_);
    soundRead_ = INT64_MAX;
    partChanged_.notify_all();
}

} // namespace orvo::encoder
