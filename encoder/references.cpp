#include "references.h"

#include <cstring>

namespace orvo::encoder {
namespace {
// A unit's header byte: forbidden bit, nal_ref_idc (2 bits), type (5 bits).
// Types 1 and 5 are the slices of a picture; an IDR picture (5) is always
// referred to.
enum Verdict { kNotSlice, kReferenced, kUnreferenced };

Verdict judge(uint8_t header) {
    const int type = header & 0x1f;
    if (type != 1 && type != 5)
        return kNotSlice;
    return (header & 0x60) ? kReferenced : kUnreferenced;
}

// Folds one unit's verdict into the packet's: any referenced slice, or
// none at all, makes the packet one to decode.
bool fold(Verdict verdict, bool &sliceSeen) {
    if (verdict == kReferenced)
        return false;
    sliceSeen = sliceSeen || verdict == kUnreferenced;
    return true;
}
} // namespace

ReferenceReader::ReferenceReader(const AVCodecParameters *codec) {
    h264_ = codec && codec->codec_id == AV_CODEC_ID_H264;
    // An avcC record starts with version 1; its fifth byte holds the
    // length field's size less one. Anything else is a stream with start codes.
    if (h264_ && codec->extradata_size >= 7 && codec->extradata[0] == 1)
        lengthSize_ = (codec->extradata[4] & 3) + 1;
}

bool ReferenceReader::unreferenced(const AVPacket *packet) const {
    if (!h264_ || !packet || !packet->data || packet->size <= 0)
        return false;
    const uint8_t *data = packet->data;
    const size_t size = size_t(packet->size);
    bool sliceSeen = false;
    if (lengthSize_ > 0) {
        for (size_t at = 0; at + size_t(lengthSize_) < size;) {
            size_t length = 0;
            for (int i = 0; i < lengthSize_; ++i)
                length = length << 8 | data[at + i];
            at += size_t(lengthSize_);
            if (length == 0 || length > size - at)
                return false; // damaged: let the decoder see it
            if (!fold(judge(data[at]), sliceSeen))
                return false;
            at += length;
        }
        return sliceSeen;
    }
    for (size_t at = 0; at + 3 < size;) {
        const auto *zero = static_cast<const uint8_t *>(std::memchr(data + at, 0, size - at - 3));
        if (!zero)
            break;
        at = size_t(zero - data);
        if (data[at + 1] == 0 && data[at + 2] == 1) {
            if (!fold(judge(data[at + 3]), sliceSeen))
                return false;
            at += 3;
        } else {
            ++at;
        }
    }
    return sliceSeen;
}

} // namespace orvo::encoder
