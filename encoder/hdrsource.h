#pragma once
// What a source says about its colours: whether its pictures are HDR (10
// bits or more, PQ or HLG transfer, BT.2020 primaries), and for a 10-bit
// HDR output what the encoder must be told to keep them HDR: the colour
// fields and, where the source has them, its mastering display and light
// levels. Pure functions of what they are given; any thread.
#include "avhelpers.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixfmt.h>
}
#include <optional>
#include <string>

namespace orvo::encoder {

struct ColourFields {
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    bool operator==(const ColourFields &) const = default;
};

ColourFields colourOf(const AVCodecParameters *codec);
ColourFields colourOf(const AVFrame *frame);
// Sets the encoder's colour fields.
void setColour(AVCodecContext *encoder, const ColourFields &colour);

bool isHdr(const ColourFields &colour, AVPixelFormat format);
bool isHdr(const AVStream *stream);
bool isHdr(const AVFrame *frame);

struct HdrSource {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    ColourFields colour;
    std::optional<AVMasteringDisplayMetadata> mastering;
    std::optional<AVContentLightMetadata> light;
};

// A video stream's HDR description. Colour fields come from the first
// decoded frame (which may be null) where it sets them, as the coded
// stream's own are the ones its pictures are made in; the mastering display
// and light levels from the stream's side data (containers that carry
// them), else from the first frame's (SEI messages of the coded stream).
HdrSource hdrSourceOf(const AVStream *stream, const AVFrame *first);

// Whether the source's pictures are tone-mapped to SDR for an encoder that
// takes this format: an HDR source for fewer than 10 bits.
bool needsToneMapping(const HdrSource &source, AVPixelFormat encoderFormat);

// What a libx265 encoder needs to write an HDR source's signalling.
struct HdrSignal {
    ColourFields colour; // all unspecified when the source is not HDR
    // libx265 options in its x265-params form ("hdr10=1:repeat-headers=1:
    // master-display=...:max-cll=..."), to be joined with ':' to any others
    // the encoder gets; empty when there is nothing to write.
    std::string x265Params;

    // The encoder's colour fields; left as they are for a source that is
    // not HDR.
    void applyTo(AVCodecContext *encoder) const;
};

// Nothing for a source that is not HDR. The mastering display and light
// levels go out again with every key frame (repeat-headers), so that each
// part of a clip encoded in parts and every seek point carries them.
HdrSignal hdrSignal(const HdrSource &source);

} // namespace orvo::encoder
