// The engine's reading of a packet's unit headers, before it is decoded:
// the first byte picks H.264 or HEVC, the second how many of the following
// bytes are the codec's extra data; the rest is the packet.
#include "references.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const size_t extraSize = std::min<size_t>(data[1], size - 2);
    // Copies, so that reading past either end is caught.
    std::vector<uint8_t> extra(data + 2, data + 2 + extraSize);
    std::vector<uint8_t> bytes(data + 2 + extraSize, data + size);
    AVCodecParameters codec{};
    codec.codec_id = data[0] & 1 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    codec.extradata = extra.empty() ? nullptr : extra.data();
    codec.extradata_size = int(extra.size());
    AVPacket packet{};
    packet.data = bytes.empty() ? nullptr : bytes.data();
    packet.size = int(bytes.size());
    orvo::encoder::ReferenceReader(&codec).unreferenced(&packet);
    return 0;
}
