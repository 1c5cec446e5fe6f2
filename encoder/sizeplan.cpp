#include "sizeplan.h"

#include "copyrule.h"
#include "input.h"
#include "joincopy.h"
#include "joinedsource.h"
#include "orvo/orvo_api.h"
#include "parts.h"
#include "videosettings.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace orvo::encoder {
namespace {

// The container's bytes beside the packets, as measured on files the
// engine writes: a fixed part, and index entries per picture and per
// sound packet.
struct Overhead {
    double fixed, perPicture, perSoundPacket;
};
constexpr Overhead kMp4Overhead{800, 5, 16};
constexpr Overhead kWebmOverhead{600, 8, 7};

int64_t overhead(const std::string &format, double pictures, double soundPackets) {
    const Overhead &o = format == "webm" ? kWebmOverhead : kMp4Overhead;
    return std::llround(o.fixed + o.perPicture * pictures + o.perSoundPacket * soundPackets);
}

// Pictures between key frames as each encoder is set up here.
double keyInterval(const std::string &encoder) {
    if (encoder == "libvpx-vp9")
        return 128;
    if (encoder == "libsvtav1")
        return 161; // its default: about five seconds at 30 fps
    return 250;
}

// The output's pictures per second, as the conversion chooses it.
double outputRate(const Request &request, const AVStream *video) {
    if (request.frameRate.num)
        return double(request.frameRate.num) / request.frameRate.den;
    const double source = usableRate(video);
    const double ceiling =
        request.maxRate.num ? double(request.maxRate.num) / request.maxRate.den : 0;
    if (ceiling > 0 && (source <= 0 || source > ceiling))
        return ceiling;
    return source > 0 ? source : 25;
}

// A sample's pictures after its key frame settle only in its middle: the
// first ones after the key frame cost next to nothing, and towards its end
// the encoder's look-ahead sees no future and spends less than within a
// clip (at 1080p half a second's mean came out a tenth low, its middle
// half 4 %). The middle half of the others counts; all of them when few.
PictureBytes pictureBytesOf(const std::string &path) {
    PictureBytes bytes;
    Input input;
    if (input.open(path, nullptr, false) < 0 || input.videoStream() < 0)
        return bytes;
    const AVCodecParameters *picture = input.format()->streams[input.videoStream()]->codecpar;
    bytes.codec = picture->codec_id;
    bytes.width = picture->width;
    bytes.height = picture->height;
    std::vector<int> others;
    PacketPtr packet = makePacket();
    while (av_read_frame(input.format(), packet.get()) >= 0) {
        if (packet->stream_index == input.videoStream()) {
            if (packet->flags & AV_PKT_FLAG_KEY) {
                bytes.key += packet->size;
                ++bytes.keys;
            } else {
                others.push_back(packet->size);
            }
        }
        av_packet_unref(packet.get());
    }
    const size_t skip = others.size() >= 8 ? others.size() / 4 : 0;
    for (size_t i = skip; i < others.size() - skip; ++i) {
        bytes.other += others[i];
        ++bytes.others;
    }
    return bytes;
}

// Where a sample that should start at `at` (seconds into the source) starts:
// a little after the key frame at or before it when the index knows one
// after `earliest`, so that its encoder is not kept waiting for pictures
// decoded from a key frame far back (a phone's clip may hold one key frame
// in several seconds). The margin covers an index that holds decoding
// times, before the key frame's own.
double sampleStart(AVFormatContext *format, const AVStream *video, double at, double earliest) {
    constexpr double kMargin = 0.1;
    if (format->start_time == AV_NOPTS_VALUE || avformat_index_get_entries_count(video) < 1)
        return at;
    const int64_t first = av_rescale_q(format->start_time, AV_TIME_BASE_Q, video->time_base);
    const int64_t wanted =
        first + av_rescale_q(std::llround(at * AV_TIME_BASE), AV_TIME_BASE_Q, video->time_base);
    // The index is only read; the call takes no const stream.
    const AVIndexEntry *key = avformat_index_get_entry_from_timestamp(const_cast<AVStream *>(video),
                                                                      wanted, AVSEEK_FLAG_BACKWARD);
    if (!key || !(key->flags & AVINDEX_KEYFRAME))
        return at;
    const double keyAt = double(key->timestamp - first) * av_q2d(video->time_base) + kMargin;
    return keyAt >= earliest && keyAt < at ? keyAt : at;
}

} // namespace

Result SizePlan::run() {
    Prediction prediction;
    const std::string failure =
        request_.joinList.empty() ? predictClip(prediction) : predictJoin(prediction);
    if (stop_)
        return {Outcome::Stopped, {}};
    if (!failure.empty())
        return {Outcome::Failed, failure};
    return {Outcome::Done, std::string(ORVO_INFO_PREFIX) + "plan " +
                               (prediction.copy ? "copy" : "encode") + "\n" + ORVO_INFO_PREFIX +
                               "predicted " + std::to_string(prediction.bytes)};
}

std::string SizePlan::predictJoin(Prediction &prediction) {
    if (const std::optional<SourceRange> copied = copiedJoinRange(request_, stop_)) {
        prediction.copy = true;
        prediction.bytes =
            copied->pictureBytes + copied->soundBytes +
            overhead(request_.format, double(copied->pictures), double(copied->soundPackets));
        return {};
    }
    std::vector<JoinPart> parts;
    std::string reason;
    if (!readJoinListFile(request_.joinList, parts, reason))
        return reason;
    // Encoded whole, sound included: each part as a clip of its own at the
    // rate the first one sets, kept whole (one lane), the container's fixed
    // bytes once. Silence filled in for a part without sound costs next to
    // nothing.
    const int64_t fixed = overhead(request_.format, 0, 0);
    Rate rate;
    for (size_t i = 0; i < parts.size() && !stop_; ++i) {
        Request part = request_;
        part.joinList.clear();
        part.source = parts[i].path;
        part.start = parts[i].start;
        part.length = parts[i].length;
        part.copy = part.smaller = false;
        part.lanes = 1;
        if (i > 0)
            part.frameRate = rate;
        Prediction each;
        const std::string failure = SizePlan(part, stop_).predictClip(each);
        if (!failure.empty())
            return "\"" + parts[i].path + "\": " + failure;
        if (i == 0) {
            const AVRational first = av_d2q(each.rate, 1 << 20);
            rate = {first.num, first.den};
        }
        prediction.bytes += each.bytes - (i > 0 ? fixed : 0);
    }
    return {};
}

std::string SizePlan::predictClip(Prediction &prediction) {
    Input input;
    int error = input.open(request_.source, &stop_);
    if (error >= 0 && input.videoStream() < 0)
        return "The source has no picture";
    if (error < 0)
        return "The source cannot be read (" + errorText(error) + ")";
    AVFormatContext *format = input.format();
    const AVStream *video = format->streams[input.videoStream()];
    const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video->index, nullptr, 0);
    const AVStream *audio = sound >= 0 ? format->streams[sound] : nullptr;
    const SourceRange range = scanRange(format, video, audio, request_, stop_);
    const CopyRule rule(request_, video, audio);
    const bool fits = rule.pictureFits(range) && (!audio || rule.soundFits(range));
    // -copy auto copies a picture that fits; its sound too when that fits,
    // else the sound is encoded beside it.
    bool copy = request_.copy && rule.pictureFits(range);
    const int64_t copied =
        range.pictureBytes + range.soundBytes +
        overhead(request_.format, double(range.pictures), double(range.soundPackets));
    int64_t predicted = copied;
    if (copy && audio && !rule.soundFits(range))
        predicted += encodedSound(audio, range.seconds) - range.soundBytes;
    if (!copy) {
        // An encoded picture starts at the start point itself, not at its key frame.
        const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        const double lead =
            std::max(0.0, (first + request_.start * AV_TIME_BASE - range.cut) / AV_TIME_BASE);
        const double seconds = std::max(0.0, range.seconds - lead);
        const double rate = outputRate(request_, video);
        prediction.rate = rate;
        const AVCodecParameters *a = audio ? audio->codecpar : nullptr;
        const double soundPackets =
            !a ? 0
            : request_.audioCodec == "libopus"
                ? seconds * 50
                : seconds * (request_.sampleRate ? request_.sampleRate : a->sample_rate) / 1024.0;
        // A sound that fits is copied beside the encoded picture.
        const int64_t sound = request_.copy && audio && rule.soundFits(range)
                                  ? range.soundBytes
                                  : encodedSound(audio, seconds);
        predicted = encodedPicture(format, video, seconds, rate) + sound +
                    overhead(request_.format, seconds * rate, soundPackets);
        // -smaller copies what fits when the encoded file would be larger.
        if (request_.smaller && fits && predicted > copied) {
            copy = true;
            predicted = copied;
        }
    }
    prediction.copy = copy;
    prediction.bytes = predicted;
    return {};
}

int64_t SizePlan::encodedPicture(AVFormatContext *format, const AVStream *video, double seconds,
                                 double rate) {
    if (request_.crf < 0) {
        // The encoder's rate as the conversion sets it.
        int64_t bits = request_.videoBitRate ? request_.videoBitRate : video->codecpar->bit_rate;
        bits = bits > 0 ? std::clamp<int64_t>(bits, 32000, 40000000) : 1000000;
        return std::llround(bits / 8.0 * seconds);
    }
    PictureBytes sampled;
    if (!sample(format, video, seconds, sampled))
        return 0;
    const double keyBytes = sampled.key / sampled.keys;
    const double otherBytes = sampled.others ? sampled.other / sampled.others : keyBytes;
    const double pictures = std::max(1.0, seconds * rate);
    double keys = std::ceil(pictures / keyInterval(request_.videoCodec));
    // An encoder run in parts starts each part with a key frame.
    if (partsSuit(request_.videoCodec)) {
        const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        const int64_t from = av_rescale_q(first + std::llround(request_.start * AV_TIME_BASE),
                                          AV_TIME_BASE_Q, video->time_base);
        const int64_t to = request_.length > 0
                               ? from + av_rescale_q(std::llround(request_.length * AV_TIME_BASE),
                                                     AV_TIME_BASE_Q, video->time_base)
                               : INT64_MAX;
        const int lanes = request_.lanes > 0 ? request_.lanes : laneCount(video, av_cpu_count());
        const size_t parts = partStarts(format, video, from, to, lanes).size() + 1;
        keys = std::max(keys, double(parts));
    }
    keys = std::min(pictures, keys);
    double bytes = keys * keyBytes + (pictures - keys) * otherBytes;
    // The samples ran free of the level's ceiling: a short one kept to it
    // overruns it on its buffer's credit (a half second of busy 1080p came
    // out at twice the whole's rate) or stays below it where its key frame
    // emptied the buffer. The whole keeps to its rate over the clip plus
    // what it spends of the buffer: x264 and x265 start it 90 % full and keep
    // at least half of it in hand, so two fifths of it are spent.
    if (const std::optional<Level> level =
            encoderLevel(request_, sampled.codec, sampled.width, sampled.height, rate, 0))
        bytes = std::min(
            bytes, (double(level->maxBitRate) * seconds + 0.4 * double(level->maxBuffer)) / 8);
    return std::llround(bytes);
}

// Samples of a few per cent of the range in all, each at least half a
// second so that the encoder's rate control settles past its key frame.
bool SizePlan::sample(AVFormatContext *format, const AVStream *video, double seconds,
                      PictureBytes &sampled) {
    constexpr double kShare = 0.04, kShortest = 0.5;
    // As many as fit in the share at their shortest, up to three: more of
    // them would each cost the floor, past the share.
    const int count = std::clamp(int(kShare * seconds / kShortest), 1, 3);
    const double length = std::min(seconds, std::max(kShortest, kShare * seconds / count));
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvo-plan-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    double previous = -1;
    for (int i = 0; i < count && !stop_; ++i) {
        Request part = request_;
        part.copy = part.plan = part.smaller = false;
        part.hardware = false;
        part.faststart = false;
        part.lanes = 1;
        part.partsFolder.clear(); // a sample is no part of the clip
        part.level.clear();       // the ceiling is applied to the whole
        const double spread = request_.start + (seconds - length) * (i + 0.5) / count;
        // Two samples never start at one key frame.
        part.start = sampleStart(format, video, spread, std::max(request_.start, previous));
        if (part.start <= previous)
            part.start = spread;
        previous = part.start;
        part.length = length;
        part.destination = pattern + "/sample" + std::to_string(i) + "." + request_.format;
        if (convert(part, stop_, {}).outcome != Outcome::Done)
            continue;
        const PictureBytes bytes = pictureBytesOf(part.destination);
        unlink(part.destination.c_str());
        sampled.key += bytes.key;
        sampled.keys += bytes.keys;
        sampled.other += bytes.other;
        sampled.others += bytes.others;
        sampled.codec = bytes.codec;
        sampled.width = bytes.width;
        sampled.height = bytes.height;
    }
    rmdir(pattern.c_str());
    return sampled.keys > 0;
}

int64_t SizePlan::encodedSound(const AVStream *audio, double seconds) const {
    if (!audio)
        return 0;
    // The encoder's rate as the conversion sets it.
    const int64_t own = audio->codecpar->bit_rate;
    const int64_t bits = request_.audioBitRate ? request_.audioBitRate
                         : own > 0             ? std::clamp<int64_t>(own, 32000, 256000)
                                               : 128000;
    return std::llround(bits / 8.0 * seconds);
}

} // namespace orvo::encoder
