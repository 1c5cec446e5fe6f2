#include "videosettings.h"

#include "levels.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace orvo::encoder {
namespace {

bool startsWith(const std::string &text, std::string_view head) {
    return text.compare(0, head.size(), head) == 0;
}

// The encoder's own preset for each of the request's three speeds.
const char *presetOf(const std::string &encoder, const std::string &speed) {
    const int at = speed == "faster" ? 0 : speed == "smaller" ? 2 : 1;
    static const char *const x26x[] = {"veryfast", "medium", "slow"};
    static const char *const vp9[] = {"4", "2", "1"}; // cpu-used
    static const char *const av1[] = {"10", "8", "6"};
    static const char *const nvenc[] = {"p2", "p4", "p6"};
    static const char *const qsv[] = {"veryfast", "medium", "slow"};
    if (encoder == "libvpx-vp9")
        return vp9[at];
    if (encoder == "libsvtav1")
        return av1[at];
    if (encoder.find("_nvenc") != std::string::npos)
        return nvenc[at];
    if (encoder.find("_qsv") != std::string::npos)
        return qsv[at];
    return x26x[at];
}

bool hevc(const AVCodecContext *encoder) {
    return encoder->codec_id == AV_CODEC_ID_HEVC;
}

// The colour signalling goes with the picture: the pixels keep the
// source's primaries, transfer and matrix unless tone-mapped. The range is
// what the picture's filter makes (keepsFullRange).
void passColour(AVCodecContext *encoder, const EncoderPlan &plan) {
    setColour(encoder, plan.colour);
    encoder->color_range =
        keepsFullRange(plan.request, plan.source) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
}

void setSoftware(AVCodecContext *encoder, AVDictionary **options, const EncoderPlan &plan,
                 const std::string &name, const std::optional<Level> &level) {
    const Request &request = plan.request;
    const bool quality = request.crf >= 0;
    const std::string crf = quality ? std::to_string(request.crf) : std::string();
    const std::string wholeCrf = quality ? std::to_string(std::lround(request.crf)) : std::string();
    if (name == "libx264" || name == "libx265") {
        av_dict_set(options, "preset", presetOf(name, request.preset), 0);
        if (!request.profile.empty())
            av_dict_set(options, "profile", request.profile.c_str(), 0);
        if (quality)
            av_dict_set(options, "crf", crf.c_str(), 0);
    }
    if (name == "libx265") {
        // x265 speaks on the standard error unless told otherwise, takes
        // its level by name and its threads from pools of its own.
        std::string params = "log-level=error";
        if (level)
            params += ":level-idc=" + level->name() +
                      ":vbv-maxrate=" + std::to_string(level->maxBitRate / 1000) +
                      ":vbv-bufsize=" + std::to_string(level->maxBuffer / 1000);
        if (plan.inParts)
            params += ":pools=1:frame-threads=1";
        if (!plan.hdrParams.empty())
            params += ":" + plan.hdrParams;
        av_dict_set(options, "x265-params", params.c_str(), 0);
    } else if (name == "libvpx-vp9") {
        av_dict_set(options, "deadline", "good", 0);
        av_dict_set(options, "cpu-used", presetOf(name, request.preset), 0);
        av_dict_set(options, "row-mt", "1", 0);
        if (quality) {
            av_dict_set(options, "crf", wholeCrf.c_str(), 0);
            encoder->bit_rate = 0; // constant quality alone
        } else {
            // libvpx's one-pass VBR overshoots the rate asked on busy
            // pictures by half again (2.3 Mbit/s for 1.5), whatever its
            // ceiling or overshoot says; only its constant rate keeps it,
            // and on a short clip only with a second's buffer (its own
            // six let a 12 s clip come out 15 % over).
            encoder->rc_min_rate = encoder->rc_max_rate = encoder->bit_rate;
            encoder->rc_buffer_size =
                static_cast<int>(std::min<int64_t>(encoder->bit_rate, INT_MAX));
        }
    } else if (name == "libsvtav1") {
        av_dict_set(options, "preset", presetOf(name, request.preset), 0);
        if (quality) {
            av_dict_set(options, "crf", wholeCrf.c_str(), 0);
            encoder->bit_rate = 0;
        }
        if (plan.inParts)
            av_dict_set(options, "svtav1-params", "lp=1", 0);
    }
}

// The hardware encoders: quality as their constant quantiser, the profile
// and level as numbers.
void setHardware(AVCodecContext *encoder, AVDictionary **options, const EncoderPlan &plan,
                 const std::string &name) {
    const Request &request = plan.request;
    av_dict_set(options, "preset", presetOf(name, request.preset), 0);
    if (request.profile == "high")
        encoder->profile = FF_PROFILE_H264_HIGH;
    else if (request.profile == "main")
        encoder->profile = FF_PROFILE_HEVC_MAIN;
    else if (request.profile == "main10")
        encoder->profile = FF_PROFILE_HEVC_MAIN_10;
    if (request.crf >= 0) {
        encoder->bit_rate = 0;
        encoder->global_quality = static_cast<int>(std::lround(request.crf));
        if (name.find("_nvenc") != std::string::npos)
            av_dict_set(options, "cq", std::to_string(encoder->global_quality).c_str(), 0);
    }
}

} // namespace

bool modernEncoder(const std::string &name) {
    return name == "libx264" || name == "libx265" || name == "libvpx-vp9" || name == "libsvtav1" ||
           startsWith(name, "h264_") || startsWith(name, "hevc_") || startsWith(name, "vp9_") ||
           startsWith(name, "av1_");
}

bool partsSuit(const std::string &encoder) {
    return encoder == "libsvtav1";
}

bool keepsFullRange(const Request &request, const AVCodecParameters *source) {
    return request.profile == "main10" && source->color_range == AVCOL_RANGE_JPEG;
}

AVPixelFormat modernPictureFormat(const Request &request, const AVCodec *codec) {
    const bool tenBits = request.profile == "main10";
    if (!startsWith(codec->name, "lib"))
        return tenBits ? AV_PIX_FMT_P010LE : AV_PIX_FMT_NV12;
    if (tenBits)
        return AV_PIX_FMT_YUV420P10LE;
    return codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

std::optional<Level> encoderLevel(const Request &request, AVCodecID codec, int width, int height,
                                  double fps, int64_t bitRate) {
    const std::string family = codec == AV_CODEC_ID_H264   ? "libx264"
                               : codec == AV_CODEC_ID_HEVC ? "libx265"
                                                           : "";
    if (request.level == "auto")
        return autoLevel(family, width, height, fps, bitRate);
    if (!request.level.empty())
        return levelLimits(family, request.level);
    return std::nullopt;
}

void setUpModernEncoder(AVCodecContext *encoder, AVDictionary **options, const EncoderPlan &plan) {
    const Request &request = plan.request;
    const std::string name = encoder->codec->name;
    encoder->bit_rate = request.crf >= 0 ? 0 : plan.bitRate;
    const std::optional<Level> level =
        encoderLevel(request, encoder->codec_id, encoder->width, encoder->height,
                     av_q2d(encoder->framerate), encoder->bit_rate);
    if (level) {
        encoder->level = hevc(encoder) ? level->tenths * 3 : level->tenths;
        encoder->rc_max_rate = level->maxBitRate;
        encoder->rc_buffer_size = static_cast<int>(level->maxBuffer);
        av_dict_set(options, "level", level->name().c_str(), 0);
    }
    passColour(encoder, plan);
    // A part's encoder runs beside the other lanes': one thread each.
    encoder->thread_count = plan.inParts ? 1 : 0;
    // x264 takes one and a half frame threads a core by itself; on a small
    // machine the decoder and the scaler take turns on the same cores, and
    // two more frame threads keep x264 busy meanwhile (1080p60 to 720p on
    // two cores: 4 threads 5-9 % faster than 3, the same bits).
    if (name == "libx264" && !plan.inParts)
        encoder->thread_count = std::max(av_cpu_count() * 3 / 2, av_cpu_count() + 2);
    if (startsWith(name, "lib"))
        setSoftware(encoder, options, plan, name, level);
    else
        setHardware(encoder, options, plan, name);
}

} // namespace orvo::encoder
