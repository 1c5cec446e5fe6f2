#include "joincopy.h"

#include "copyrule.h"
#include "geometry.h"
#include "joinedsource.h"
#include "muxer.h"
#include "orvo/orvo_api.h"
#include "runstate.h"
#include "streamcopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace orvo::encoder {
namespace {

// A part's sound that begins this close to where the previous part's
// ended follows on from there: the parts of one recording split their
// sound at packet bounds, not at their pictures' seam.
constexpr int64_t kSoundSlack = AV_TIME_BASE / 10;

// How long a sound packet plays: one frame of a codec whose frames are all
// of one size (a part's last packet may state a length up to where the
// next part's first one was cut), else the length it states.
int64_t soundLength(const AVPacket *packet, const AVStream *sound) {
    const AVCodecParameters *codec = sound->codecpar;
    return codec->frame_size > 0 && codec->sample_rate > 0
               ? av_rescale(codec->frame_size, AV_TIME_BASE, codec->sample_rate)
               : durationOf(packet, sound);
}

// One part of the join, opened and scanned.
struct Part {
    Request request; // the join's request with the part's source and range
    CopySource source;
    SourceRange range;
};

bool sameBytes(const AVCodecParameters *a, const AVCodecParameters *b) {
    return a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 ||
            std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

// Whether part's streams could be one track with first's: one sample
// description (codec headers included) holds them all.
bool sameFormat(const Part &first, const Part &part) {
    const AVCodecParameters *a = first.source.video->codecpar, *b = part.source.video->codecpar;
    const double rateA = usableRate(first.source.video), rateB = usableRate(part.source.video);
    const bool picture = a->codec_id == b->codec_id && a->width == b->width &&
                         a->height == b->height && a->format == b->format &&
                         a->profile == b->profile && sameBytes(a, b) &&
                         std::fabs(rateA - rateB) <= rateA * 0.005 &&
                         uprightRotation(first.source.video) == uprightRotation(part.source.video);
    if (!picture || !first.source.audio != !part.source.audio)
        return false;
    if (!first.source.audio)
        return true;
    const AVCodecParameters *s = first.source.audio->codecpar, *t = part.source.audio->codecpar;
    return s->codec_id == t->codec_id && s->sample_rate == t->sample_rate &&
           s->ch_layout.nb_channels == t->ch_layout.nb_channels && sameBytes(s, t);
}

// The parts of the list, each one copyable and of the first one's format;
// empty when any is not.
std::vector<std::unique_ptr<Part>> copyableParts(const Request &request,
                                                 const std::atomic<bool> &stop) {
    std::vector<JoinPart> list;
    std::string reason;
    std::vector<std::unique_ptr<Part>> parts;
    if (!readJoinListFile(request.joinList, list, reason))
        return parts; // the conversion says what is wrong with the list
    for (const JoinPart &listed : list) {
        auto part = std::make_unique<Part>();
        part->request = request;
        part->request.joinList.clear();
        part->request.source = listed.path;
        part->request.start = listed.start;
        part->request.length = listed.length;
        if (stop || !part->source.open(listed.path, stop))
            return {};
        const CopySource &source = part->source;
        part->range =
            scanRange(source.input.format(), source.video, source.audio, part->request, stop);
        const CopyRule rule(part->request, source.video, source.audio);
        if (!rule.pictureFits(part->range) || (source.audio && !rule.soundFits(part->range)) ||
            part->range.picturesUntil <= part->range.picturesFrom ||
            (!parts.empty() && !sameFormat(*parts.front(), *part)))
            return {};
        parts.push_back(std::move(part));
    }
    return parts;
}

class JoinCopy {
public:
    JoinCopy(const Request &request, const std::atomic<bool> &stop, const Reporter &report)
        : request_(request), stop_(stop), report_(report) {}

    Result run(const std::vector<std::unique_ptr<Part>> &parts) {
        struct stat existing {};
        if (stat(request_.destination.c_str(), &existing) == 0)
            return {Outcome::Failed,
                    "A file named \"" + request_.destination + "\" already exists"};
        for (const auto &part : parts)
            total_ += (part->range.picturesUntil - part->range.picturesFrom) / double(AV_TIME_BASE);
        RunState run(stop_, nullptr); // a copy takes seconds: it is not held
        Muxer muxer(run);
        const CopySource &first = parts.front()->source;
        const bool ready =
            muxer.create(request_, first.audio != nullptr) &&
            copyStream(first.video, videoOut_ = muxer.addStream()) &&
            (!first.audio || copyStream(first.audio, audioOut_ = muxer.addStream())) &&
            muxer.writeHeader();
        if (!ready && !run.failed())
            run.fail("The converter cannot copy these clips into the \"" + request_.format +
                     "\" format");
        for (size_t i = 0; ready && i < parts.size() && !run.halted(); ++i)
            if (!copyPart(*parts[i], muxer, run, i == 0) && !run.halted())
                run.fail("The clip \"" + parts[i]->request.source + "\" cannot be read");
        if (run.stopped())
            return {Outcome::Stopped, {}};
        if (!run.failed())
            muxer.finish();
        if (run.failed())
            return {Outcome::Failed, run.failure()};
        report_.report(frames_, muxer.bytesWritten(), seconds_, total_, true);
        return {Outcome::Copied,
                std::string(ORVO_INFO_PREFIX) + "Joined " + std::to_string(parts.size()) +
                    " clips by copying the picture" + (first.audio ? " and the sound" : "")};
    }

private:
    // The part's packets, its pictures from where the previous part's
    // ended; false when its source could not be read.
    bool copyPart(const Part &part, Muxer &muxer, RunState &run, bool first) {
        const SourceRange &range = part.range;
        const CopySource &source = part.source;
        // The first part is placed as a copy of its own would be.
        if (first)
            picturesAt_ = range.picturesFrom - range.cut;
        pictureShift_ = picturesAt_ - range.picturesFrom;
        soundShift_.reset();
        const bool read = readRange(source.input.format(), source.video, source.audio, part.request,
                                    stop_, [&](AVPacket *packet, int64_t) {
                                        if (!run.halted())
                                            take(packet, source, muxer, first);
                                    });
        picturesAt_ += range.picturesUntil - range.picturesFrom;
        return read;
    }

    // A packet of the part onto the join's time line.
    void take(AVPacket *packet, const CopySource &source, Muxer &muxer, bool first) {
        const bool picture = packet->stream_index == source.video->index;
        const AVStream *in = picture ? source.video : source.audio;
        const int64_t at = timeOf(packet, in);
        if (!picture && !soundShift_)
            soundShift_ = at == AV_NOPTS_VALUE || first ||
                                  std::llabs(at + pictureShift_ - soundEnd_) > kSoundSlack
                              ? pictureShift_
                              : soundEnd_ - at;
        const int64_t shift = picture ? pictureShift_ : *soundShift_;
        if (!picture && at != AV_NOPTS_VALUE) {
            // Sound the previous part holds already is left out.
            if (!first && at + shift < soundEnd_ - kSoundSlack / 10)
                return;
            soundEnd_ = std::max(soundEnd_, at + shift + soundLength(packet, in));
        }
        const int64_t ticks = av_rescale_q(shift, AV_TIME_BASE_Q, in->time_base);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += ticks;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += ticks;
        packet->pos = -1;
        // Sound a part's file hides behind its edit list is the seam's
        // own: it plays in the join.
        packet->flags &= ~AV_PKT_FLAG_DISCARD;
        if (picture) {
            ++frames_;
            seconds_ = std::max(seconds_, (at + shift) / double(AV_TIME_BASE));
            report_.report(frames_, muxer.bytesWritten(), seconds_, total_, false);
        }
        muxer.write(packet, picture ? videoOut_ : audioOut_, in->time_base);
    }

    const Request &request_;
    const std::atomic<bool> &stop_;
    CopyReport report_;
    AVStream *videoOut_ = nullptr;
    AVStream *audioOut_ = nullptr;
    int64_t picturesAt_ = 0;            // where the next part's pictures begin, AV_TIME_BASE
    int64_t soundEnd_ = 0;              // where the sound written so far ends
    int64_t pictureShift_ = 0;          // of the part's pictures' times, AV_TIME_BASE
    std::optional<int64_t> soundShift_; // of its sound's, set by its first packet
    int64_t frames_ = 0;
    double seconds_ = 0; // reached on the join's time line
    double total_ = 0;   // the parts' pictures together
};

} // namespace

std::optional<Result> copyJoinWhenItFits(const Request &request, const std::atomic<bool> &stop,
                                         const Reporter &report) {
    const std::vector<std::unique_ptr<Part>> parts = copyableParts(request, stop);
    if (parts.empty())
        return std::nullopt;
    return JoinCopy(request, stop, report).run(parts);
}

std::optional<SourceRange> copiedJoinRange(const Request &request, const std::atomic<bool> &stop) {
    if (!request.copy)
        return std::nullopt;
    const std::vector<std::unique_ptr<Part>> parts = copyableParts(request, stop);
    if (parts.empty())
        return std::nullopt;
    SourceRange sum;
    for (const auto &part : parts) {
        sum.pictureBytes += part->range.pictureBytes;
        sum.soundBytes += part->range.soundBytes;
        sum.pictures += part->range.pictures;
        sum.soundPackets += part->range.soundPackets;
        sum.seconds += part->range.seconds;
    }
    return sum;
}

} // namespace orvo::encoder
