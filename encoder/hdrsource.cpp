/*
 * Reads what a video stream says about its colours and turns it into encoder settings. hdrSourceOf
 * merges the stream's colour fields with those the first frame sets and takes the mastering
 * display and light levels from the stream's side data, else the frame's. isHdr and
 * needsToneMapping decide from those fields and the pixel formats' bit depths. hdrSignal builds
 * the colour fields and the x265-params text, and applyTo copies the colour fields onto an
 * encoder. No state is shared between calls.
 */
#include "hdrsource.h"

extern "C" {
#include <libavutil/pixdesc.h>
}
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvo::encoder {
namespace {

// Depth of the first component; an unknown format gives 0, so it never passes the 10-bit test of
// isHdr.
int bitDepth(AVPixelFormat format) {
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(format);
    return descriptor ? descriptor->comp[0].depth : 0;
}

// Side data shorter than the record counts as absent; otherwise the record is copied out by value.
template <typename Record>
std::optional<Record> streamRecord(const AVStream *stream, AVPacketSideDataType type) {
    size_t size = 0;
    const uint8_t *data = av_stream_get_side_data(stream, type, &size);
    if (!data || size < sizeof(Record))
        return std::nullopt;
    return *reinterpret_cast<const Record *>(data);
}

// A null frame, a missing entry or a short one all give nullopt.
template <typename Record>
std::optional<Record> frameRecord(const AVFrame *frame, AVFrameSideDataType type) {
    const AVFrameSideData *data = frame ? av_frame_get_side_data(frame, type) : nullptr;
    if (!data || data->size < sizeof(Record))
        return std::nullopt;
    return *reinterpret_cast<const Record *>(data->data);
}

// x265 counts chromaticity in steps of 0.00002 (up to 1) and luminance in
// 0.0001 cd/m² (32 bits); a damaged value is kept inside, so that x265
// never refuses the whole text.
long steps(AVRational value, int perUnit, double limit) {
    // For example a white point x of 0.3127 gives 0.3127 × 50000 = 15635 steps, and a peak of 1000
    // cd/m² gives 10,000,000. Zero, negative and NaN values (such as a 0/0 rational) fail counted
    // > 0 and give 0.
    const double counted = av_q2d(value) * perUnit;
    return counted > 0 ? std::lround(std::min(counted, limit)) : 0;
}

std::string masteringText(const AVMasteringDisplayMetadata &display) {
    // Formats one point as name(x,y), for example G(13250,34500).
    const auto point = [](const char *name, const AVRational xy[2]) {
        return std::string(name) + '(' + std::to_string(steps(xy[0], 50000, 50000)) + ',' +
               std::to_string(steps(xy[1], 50000, 50000)) + ')';
    };
    // The metadata lists red, green, blue; x265 wants green, blue, red.
    return "master-display=" + point("G", display.display_primaries[1]) +
           point("B", display.display_primaries[2]) + point("R", display.display_primaries[0]) +
           point("WP", display.white_point) + "L(" +
           std::to_string(steps(display.max_luminance, 10000, UINT32_MAX)) + ',' +
           std::to_string(steps(display.min_luminance, 10000, UINT32_MAX)) + ')';
}

void append(std::string &params, const std::string &option) {
    // Only options after the first are preceded by a ':'.
    params += (params.empty() ? "" : ":") + option;
}

} // namespace

ColourFields colourOf(const AVCodecParameters *codec) {
    return {codec->color_primaries, codec->color_trc, codec->color_space, codec->color_range};
}

ColourFields colourOf(const AVFrame *frame) {
    return {frame->color_primaries, frame->color_trc, frame->colorspace, frame->color_range};
}

void setColour(AVCodecContext *encoder, const ColourFields &colour) {
    encoder->color_primaries = colour.primaries;
    encoder->color_trc = colour.transfer;
    encoder->colorspace = colour.matrix;
    encoder->color_range = colour.range;
}

bool isHdr(const ColourFields &colour, AVPixelFormat format) {
    return bitDepth(format) >= 10 && colour.primaries == AVCOL_PRI_BT2020 &&
           (colour.transfer == AVCOL_TRC_SMPTE2084 || colour.transfer == AVCOL_TRC_ARIB_STD_B67);
}

bool isHdr(const AVStream *stream) {
    return isHdr(colourOf(stream->codecpar), AVPixelFormat(stream->codecpar->format));
}

bool isHdr(const AVFrame *frame) {
    return isHdr(colourOf(frame), AVPixelFormat(frame->format));
}

HdrSource hdrSourceOf(const AVStream *stream, const AVFrame *first) {
    HdrSource source;
    // The frame's pixel format when there is a frame, else the one the stream declares.
    source.format = AVPixelFormat(first ? first->format : stream->codecpar->format);
    source.colour = colourOf(stream->codecpar);
    if (first) {
        const ColourFields coded = colourOf(first);
        // Each field is taken from the frame only when the frame sets it; an unspecified one keeps
        // the stream's value.
        if (coded.primaries != AVCOL_PRI_UNSPECIFIED)
            source.colour.primaries = coded.primaries;
        if (coded.transfer != AVCOL_TRC_UNSPECIFIED)
            source.colour.transfer = coded.transfer;
        if (coded.matrix != AVCOL_SPC_UNSPECIFIED)
            source.colour.matrix = coded.matrix;
        if (coded.range != AVCOL_RANGE_UNSPECIFIED)
            source.colour.range = coded.range;
    }
    // The stream's side data is tried first; the frame's is used only when the stream has no
    // usable record.
    source.mastering =
        streamRecord<AVMasteringDisplayMetadata>(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA);
    if (!source.mastering)
        source.mastering = frameRecord<AVMasteringDisplayMetadata>(
            first, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    source.light = streamRecord<AVContentLightMetadata>(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL);
    if (!source.light)
        source.light =
            frameRecord<AVContentLightMetadata>(first, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
    return source;
}

bool needsToneMapping(const HdrSource &source, AVPixelFormat encoderFormat) {
    return isHdr(source.colour, source.format) && bitDepth(encoderFormat) < 10;
}

HdrSignal hdrSignal(const HdrSource &source) {
    HdrSignal signal;
    // A non-HDR source returns the default signal: all colour fields unspecified, which applyTo
    // treats as nothing to set, and no options.
    if (!isHdr(source.colour, source.format))
        return signal;
    signal.colour = source.colour;
    // A display whose primaries or luminance are unknown cannot be written
    // in part.
    const bool display =
        source.mastering && source.mastering->has_primaries && source.mastering->has_luminance;
    // The colour fields are still returned here, with empty x265Params, when there is neither a
    // complete display nor light levels.
    if (!display && !source.light)
        return signal;
    // Only PQ gets hdr10=1; an HLG source still gets repeat-headers and its metadata.
    if (source.colour.transfer == AVCOL_TRC_SMPTE2084)
        append(signal.x265Params, "hdr10=1");
    append(signal.x265Params, "repeat-headers=1");
    if (display)
        append(signal.x265Params, masteringText(*source.mastering));
    if (source.light)
        append(signal.x265Params, "max-cll=" + std::to_string(source.light->MaxCLL) + ',' +
                                      std::to_string(source.light->MaxFALL));
    return signal;
}

void HdrSignal::applyTo(AVCodecContext *encoder) const {
    // Equal to a default ColourFields means all four fields are unspecified.
    if (colour == ColourFields{})
        return; // not HDR: the encoder keeps what it was given
    setColour(encoder, colour);
}

} // namespace orvo::encoder
