#pragma once
// Whether other pictures may refer to a packet's picture, read from its
// coded data before it is decoded. H.264 and HEVC say so cheaply and
// surely in each slice's unit header: H.264's nal_ref_idc is 0 where no
// picture refers to it; an HEVC unit of a "non-reference" type is one no
// picture of its own temporal layer refers to, which makes it one nobody
// refers to in the highest layer. For other codecs nothing is known, and
// every picture counts as one others may refer to.
#include "avhelpers.h"

namespace orvo::encoder {

class ReferenceReader {
public:
    explicit ReferenceReader(const AVCodecParameters *codec = nullptr);
    // True only when the packet holds slices and none of them is referred to.
    bool unreferenced(const AVPacket *packet) const;

private:
    enum Verdict { kNotSlice, kReferenced, kUnreferenced };
    Verdict judge(const uint8_t *unit, size_t size) const;

    AVCodecID codec_ = AV_CODEC_ID_NONE;
    // The size of each unit's length field (MP4, Matroska), or 0 where
    // units follow start codes (MPEG-TS, raw streams).
    int lengthSize_ = 0;
    int highestLayer_ = -1; // HEVC's highest temporal layer; -1 when unknown
};

} // namespace orvo::encoder
