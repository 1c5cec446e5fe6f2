#include "parts.h"

#include <algorithm>
#include <cstring>

namespace orvo::encoder {
namespace {
// Parts shorter than this spend too much on seeking and starting over;
// longer ones hold too many finished pictures while an earlier part ends.
constexpr int64_t kShortest = 2 * int64_t(AV_TIME_BASE);
constexpr int64_t kLongest = 20 * int64_t(AV_TIME_BASE);
// Parts per lane: enough that the lanes end close together.
constexpr int kPartsPerLane = 6;
// What the lanes' decoders may hold together, and how many pictures one
// holds (references, reordering, the one decoding, the one handed out).
constexpr int64_t kDecoderBudget = 400 << 20;
constexpr int kPicturesPerDecoder = 8;

bool matroska(const AVFormatContext *format) {
    return format->iformat && std::strncmp(format->iformat->name, "matroska", 8) == 0;
}

bool indexedFormat(const AVFormatContext *format) {
    return matroska(format) ||
           (format->iformat && std::strncmp(format->iformat->name, "mov,", 4) == 0);
}
} // namespace

int laneCount(const AVStream *video, int cores) {
    const AVCodecParameters *picture = video->codecpar;
    const int64_t bytes =
        int64_t(std::max(picture->width, 16)) * std::max(picture->height, 16) * 3 / 2;
    const int64_t fits = kDecoderBudget / (kPicturesPerDecoder * bytes);
    return static_cast<int>(std::clamp<int64_t>(fits, 1, std::max(cores, 1)));
}

int64_t indexTime(const AVFormatContext *format, const AVPacket *packet) {
    const int64_t first = matroska(format) ? packet->pts : packet->dts;
    return first != AV_NOPTS_VALUE ? first : matroska(format) ? packet->dts : packet->pts;
}

std::vector<int64_t> partStarts(AVFormatContext *format, const AVStream *video, int64_t from,
                                int64_t to, int lanes) {
    std::vector<int64_t> starts;
    // A source whose packets carry no times (no start time) cannot be
    // sought to its index's times: it stays whole.
    if (lanes < 2 || !indexedFormat(format) || !format->pb || !(format->pb->seekable & 1) ||
        format->start_time == AV_NOPTS_VALUE || codesPicturesAlone(video))
        return starts;
    if (avformat_index_get_entries_count(video) < 2 && matroska(format))
        avformat_seek_file(format, video->index, INT64_MIN, from, from, 0);
    // The index is only read; the call takes no const stream.
    AVStream *indexed = const_cast<AVStream *>(video);
    const int entries = avformat_index_get_entries_count(video);
    if (entries < 2)
        return starts;
    if (to == INT64_MAX) {
        const AVIndexEntry *last = avformat_index_get_entry(indexed, entries - 1);
        to = last->timestamp;
    }
    const AVRational base = video->time_base;
    const int64_t wanted = av_rescale_q(to - from, base, AV_TIME_BASE_Q) / (lanes * kPartsPerLane);
    const int64_t length =
        av_rescale_q(std::clamp(wanted, kShortest, kLongest), AV_TIME_BASE_Q, base);
    // The last part is at least half as long as the others.
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry *entry = avformat_index_get_entry(indexed, i);
        if (entry->timestamp > to - length / 2)
            break;
        if (!(entry->flags & AVINDEX_KEYFRAME))
            continue;
        const int64_t previous = starts.empty() ? from : starts.back();
        if (entry->timestamp >= previous + length)
            starts.push_back(entry->timestamp);
    }
    return starts;
}

} // namespace orvo::encoder
