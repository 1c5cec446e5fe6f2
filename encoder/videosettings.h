#pragma once
// How today's picture encoders (libx264, libx265, libvpx-vp9, libsvtav1 and
// the hardware encoders standing in for them) are set up from a request:
// constant quality or average bit rate, the level's ceiling, the speed
// preset, the profile, the colour signalling (with an HDR source's
// mastering display and light levels for libx265), and their threads.
// The older devices' encoders (mpeg4 and kin) are set up in transcoder.cpp.
#include "avhelpers.h"
#include "hdrsource.h"
#include "levels.h"
#include "request.h"

#include <optional>
#include <string>

namespace orvo::encoder {

// Whether the encoder is one of today's devices' (software or hardware).
bool modernEncoder(const std::string &name);

// Whether a clip is faster cut into parts, each with a one-threaded encoder,
// than kept whole with the encoder's own threads. Measured on two cores in
// alternated runs (processor seconds, peak memory, whole against parts):
// x264 at 1080p 19.4 / 20.3 s, 524 / 878 MB; x265 at 720p 15.5 / 15.5 s,
// 292 / 498 MB; libvpx-vp9 at 720p 19.9 / 20.5 s, 239 / 395 MB: their own
// threads keep both cores as busy, in far less memory. SVT-AV1 at 720p:
// wall 7.8-8.9 s whole, 7.3-7.5 s in parts at the same processor time.
bool partsSuit(const std::string &encoder);

// Whether the output keeps the source's full range: Main 10 passes the
// source's colour on as it is; the other profiles make limited range.
bool keepsFullRange(const Request &request, const AVCodecParameters *source);

// The pixel format the encoder gets: 10-bit 4:2:0 for Main 10; for a
// hardware encoder the semi-planar format it uploads or takes.
AVPixelFormat modernPictureFormat(const Request &request, const AVCodec *codec);

// The level an H.264 or HEVC encoder is given for pictures of this size
// and rate (bitRate: bit/s, 0 at constant quality); its bit rate and buffer
// are the encoder's ceiling. Nothing for other codecs, or where the
// request leaves the level to the encoder.
std::optional<Level> encoderLevel(const Request &request, AVCodecID codec, int width, int height,
                                  double fps, int64_t bitRate);

struct EncoderPlan {
    const Request &request;
    const AVCodecParameters *source; // for its range
    int64_t bitRate = 0;             // bit/s when encoding by bit rate
    bool inParts = false;            // one of several encoders side by side
    // What the pictures are: the source's colours, an HDR source's as its
    // coded stream says them, or BT.709 SDR once tone-mapped.
    ColourFields colour;
    std::string hdrParams; // an HDR source's signalling for libx265 (HdrSignal)
};

// Sets the context (size, rate and format already set) and the options for
// avcodec_open2.
void setUpModernEncoder(AVCodecContext *encoder, AVDictionary **options, const EncoderPlan &plan);

} // namespace orvo::encoder
