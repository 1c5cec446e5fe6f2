#pragma once
// Whether other pictures may refer to a packet's picture, read from its
// coded data before it is decoded. Only H.264 says so cheaply and surely:
// every slice's header carries nal_ref_idc, 0 where no picture refers to
// it. For other codecs nothing is known, and every picture counts as one
// others may refer to.
#include "avhelpers.h"

namespace orvo::encoder {

class ReferenceReader {
public:
    explicit ReferenceReader(const AVCodecParameters *codec = nullptr);
    // True only when the packet holds slices and none of them is referred to.
    bool unreferenced(const AVPacket *packet) const;

private:
    bool h264_ = false;
    // The size of each unit's length field (MP4 and Matroska), or 0 where
    // units follow start codes (MPEG-TS, raw streams).
    int lengthSize_ = 0;
};

} // namespace orvo::encoder
