#include "references.h"

#include <cstring>

namespace orvo::encoder {
namespace {
constexpr int kHevcVps = 32; // HEVC's video parameter set

// Calls `unit(data, size)` for each unit after a start code, the unit's
// size running to the next start code or the end. Stops when it returns false.
template <class Unit> bool eachStartCodeUnit(const uint8_t *data, size_t size, Unit unit) {
    const uint8_t *begin = nullptr;
    for (size_t at = 0; at + 3 <= size;) {
        const auto *zero = static_cast<const uint8_t *>(std::memchr(data + at, 0, size - at - 2));
        if (!zero)
            break;
        at = size_t(zero - data);
        if (data[at + 1] == 0 && data[at + 2] == 1) {
            if (begin && !unit(begin, size_t(data + at - begin)))
                return false;
            at += 3;
            begin = data + at;
        } else {
            ++at;
        }
    }
    return !begin || unit(begin, size_t(data + size - begin));
}
} // namespace

ReferenceReader::ReferenceReader(const AVCodecParameters *codec) {
    if (!codec || (codec->codec_id != AV_CODEC_ID_H264 && codec->codec_id != AV_CODEC_ID_HEVC))
        return;
    codec_ = codec->codec_id;
    const uint8_t *extra = codec->extradata;
    const size_t size = codec->extradata ? size_t(codec->extradata_size) : 0;
    // An avcC or hvcC record starts with version 1 and gives the length
    // field's size less one (avcC: in its fifth byte; hvcC: in its 22nd,
    // beside the number of temporal layers). Anything else is a stream
    // with start codes, whose HEVC parameter set says how many layers.
    if (codec_ == AV_CODEC_ID_H264) {
        if (size >= 7 && extra[0] == 1)
            lengthSize_ = (extra[4] & 3) + 1;
        return;
    }
    if (size >= 23 && extra[0] == 1) {
        lengthSize_ = (extra[21] & 3) + 1;
        highestLayer_ = ((extra[21] >> 3) & 7) - 1;
        return;
    }
    if (size > 0)
        eachStartCodeUnit(extra, size, [&](const uint8_t *unit, size_t length) {
            if (length < 4 || ((unit[0] >> 1) & 0x3f) != kHevcVps)
                return true;
            highestLayer_ = (unit[3] >> 1) & 7; // vps_max_sub_layers_minus1
            return false;
        });
}

// H.264: a unit's header byte holds nal_ref_idc (2 bits) and its type (5
// bits); types 1 and 5 are slices, and an IDR slice (5) is always referred
// to. HEVC: two header bytes, the type (6 bits) in the first and the
// temporal layer plus one (3 bits) in the second; types 0 to 31 are
// slices, the even ones up to 14 those of the "non-reference" kinds.
ReferenceReader::Verdict ReferenceReader::judge(const uint8_t *unit, size_t size) const {
    if (size < 1)
        return kNotSlice;
    if (codec_ == AV_CODEC_ID_H264) {
        const int type = unit[0] & 0x1f;
        if (type != 1 && type != 5)
            return kNotSlice;
        return (unit[0] & 0x60) ? kReferenced : kUnreferenced;
    }
    const int type = (unit[0] >> 1) & 0x3f;
    if (type > 31)
        return kNotSlice;
    if (size < 2 || type > 14 || type % 2 != 0)
        return kReferenced;
    const int layer = (unit[1] & 7) - 1;
    return highestLayer_ >= 0 && layer == highestLayer_ ? kUnreferenced : kReferenced;
}

bool ReferenceReader::unreferenced(const AVPacket *packet) const {
    if (codec_ == AV_CODEC_ID_NONE || !packet || !packet->data || packet->size <= 0)
        return false;
    const uint8_t *data = packet->data;
    const size_t size = size_t(packet->size);
    // Any slice referred to, or none at all, makes the packet one to decode.
    bool referenced = false, sliceSeen = false;
    const auto take = [&](const uint8_t *unit, size_t length) {
        const Verdict verdict = judge(unit, length);
        referenced = referenced || verdict == kReferenced;
        sliceSeen = sliceSeen || verdict == kUnreferenced;
        return !referenced;
    };
    if (lengthSize_ == 0) {
        eachStartCodeUnit(data, size, take);
        return sliceSeen && !referenced;
    }
    for (size_t at = 0; at + size_t(lengthSize_) < size && !referenced;) {
        size_t length = 0;
        for (int i = 0; i < lengthSize_; ++i)
            length = length << 8 | data[at + i];
        at += size_t(lengthSize_);
        if (length == 0 || length > size - at)
            return false; // damaged: let the decoder see it
        take(data + at, length);
        at += length;
    }
    return sliceSeen && !referenced;
}

} // namespace orvo::encoder
