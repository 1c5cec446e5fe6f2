/*
 * Decides whether a clip's source picture and sound can be copied into the output instead of
 * encoded, by checking the source streams against the conversion request. A CopyRule holds the
 * request and the source's picture and sound streams. pictureFits chains the codec, frame, rate,
 * HDR and level checks, then compares the range's picture bit rate with a limit. soundFits checks
 * the sound's codec, volume, sample rate and channels, then its bit rate. Both bit-rate limits
 * allow the shared margin over the asked rate.
 */
#include "copyrule.h"

#include "geometry.h"
#include "hdrsource.h"
#include "levels.h"

#include <cmath>

namespace orvo::encoder {
namespace {

// A copy may pass the asked bit rate by this much: an encoder's own rate
// control lands as far from it.
constexpr double kRateMargin = 1.10;

// An encoder not listed maps to AV_CODEC_ID_NONE, so codecFits matches it only against a source
// whose codec id is also none.
AVCodecID pictureCodecOf(const std::string &encoder) {
    if (encoder == "libx264")
        return AV_CODEC_ID_H264;
    if (encoder == "libx265")
        return AV_CODEC_ID_HEVC;
    if (encoder == "libvpx-vp9")
        return AV_CODEC_ID_VP9;
    if (encoder == "libsvtav1")
        return AV_CODEC_ID_AV1;
    if (encoder == "mpeg4")
        return AV_CODEC_ID_MPEG4;
    return AV_CODEC_ID_NONE;
}

bool eightBit420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

// The average rate is tried before the base rate. A rate with a zero or negative part, or outside
// 1 to 120 fps, is passed over, and 0 means neither was usable.
double usableRate(const AVStream *video) {
    for (AVRational rate : {video->avg_frame_rate, video->r_frame_rate})
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120)
            return av_q2d(rate);
    return 0;
}

CopyRule::CopyRule(const Request &request, const AVStream *video, const AVStream *audio)
    : request_(request), video_(video), audio_(audio) {}

bool CopyRule::pictureFits(const SourceRange &range) const {
    if (!range.keyAtStart || !codecFits() || !frameFits() || !rateFits())
        return false;
    // An HDR picture is tone-mapped for any output but Main 10.
    if (isHdr(video_) && request_.profile != "main10")
        return false;
    int64_t ceiling = 0;
    const int level = levelTenths(ceiling);
    const AVCodecParameters *source = video_->codecpar;
    // level is 0 when no level applies, which skips this check. For example, an asked 4.1 (41)
    // refuses an H.264 source at 42, while an HEVC source at 123 counts as 41 and passes.
    if (level) {
        // HEVC counts levels in thirtieths, H.264 in tenths (1b is 9).
        const int own = source->codec_id == AV_CODEC_ID_HEVC ? source->level / 3 : source->level;
        if (own <= 0 || own > level)
            return false;
    }
    // With a CRF the level's ceiling bounds the rate, and 0 means no bound. Otherwise the asked
    // rate plus 10 % applies, so 5000000 allows 5500000 bit/s.
    const double limit =
        request_.crf >= 0 ? double(ceiling) : double(request_.videoBitRate) * kRateMargin;
    return limit <= 0 || range.pictureBitRate() <= limit;
}

bool CopyRule::codecFits() const {
    const AVCodecParameters *source = video_->codecpar;
    // The codec the encoder would write: the container takes it as it would the encoded one.
    if (source->codec_id != pictureCodecOf(request_.videoCodec))
        return false;
    const int profile = source->profile;
    switch (source->codec_id) {
    case AV_CODEC_ID_H264:
        return eightBit420(source->format) &&
               (profile == FF_PROFILE_H264_CONSTRAINED_BASELINE ||
                profile == FF_PROFILE_H264_MAIN || profile == FF_PROFILE_H264_HIGH);
    case AV_CODEC_ID_HEVC:
        if (request_.profile == "main10")
            return (profile == FF_PROFILE_HEVC_MAIN && eightBit420(source->format)) ||
                   (profile == FF_PROFILE_HEVC_MAIN_10 && source->format == AV_PIX_FMT_YUV420P10LE);
        return profile == FF_PROFILE_HEVC_MAIN && eightBit420(source->format);
    case AV_CODEC_ID_MPEG4:
        return profile == FF_PROFILE_MPEG4_SIMPLE;
    default: // VP9 and AV1 as their encoders write them: 8-bit 4:2:0
        return eightBit420(source->format);
    }
}

bool CopyRule::frameFits() const {
    const AVRational aspect = video_->sample_aspect_ratio.num
                                  ? video_->sample_aspect_ratio
                                  : video_->codecpar->sample_aspect_ratio;
    // Any known sample aspect other than square refuses the copy; a numerator of 0 counts as
    // unknown and passes.
    if (aspect.num > 0 && aspect.num != aspect.den)
        return false;
    int width = 0, height = 0;
    displaySize(video_, width, height);
    const int rotation = uprightRotation(video_);
    // MP4 and its kin carry a turn in their header; WebM as written here does not.
    if (rotation && request_.format == "webm")
        return false;
    // An exact asked size must equal the displayed size, with no turn and no padding.
    if (request_.width) {
        // Today's older devices take their frame exactly as it is, unturned.
        return !rotation && width == request_.width && height == request_.height &&
               !(request_.padTop || request_.padBottom || request_.padLeft || request_.padRight);
    }
    // Fitting in a box passes only when fitInBox leaves the source's displayed size unchanged.
    if (request_.fitWidth) {
        int fittedWidth = 0, fittedHeight = 0;
        fitInBox(width, height, request_.fitWidth, request_.fitHeight, fittedWidth, fittedHeight);
        return fittedWidth == width && fittedHeight == height;
    }
    return true;
}

bool CopyRule::rateFits() const {
    const double rate = usableRate(video_);
    // Rates within 0.5 % of the target count as equal: 29.97 against 30 differs by 0.03, under
    // 0.15, so it fits.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= b * 0.005; };
    if (request_.frameRate.num)
        return near(rate, double(request_.frameRate.num) / request_.frameRate.den);
    if (request_.maxRate.num) {
        const double ceiling = double(request_.maxRate.num) / request_.maxRate.den;
        // An unusable source rate (0) refuses the copy under a ceiling, as it would against a
        // fixed rate.
        return rate > 0 && (rate <= ceiling || near(rate, ceiling));
    }
    return true;
}

// Returns the level in tenths and puts its maximum bit rate in ceiling. It returns 0 with ceiling
// 0 when no level is asked, the encoder is neither x264 nor x265, or no level is found.
int CopyRule::levelTenths(int64_t &ceiling) const {
    ceiling = 0;
    const std::string &codec = request_.videoCodec;
    if (request_.level.empty() || (codec != "libx264" && codec != "libx265"))
        return 0;
    int width = 0, height = 0;
    displaySize(video_, width, height);
    const std::optional<Level> level =
        request_.level == "auto" ? autoLevel(codec, width, height, usableRate(video_),
                                             request_.crf >= 0 ? 0 : request_.videoBitRate)
                                 : levelLimits(codec, request_.level);
    if (!level)
        return 0;
    ceiling = level->maxBitRate;
    return level->tenths;
}

bool CopyRule::soundFits(const SourceRange &range) const {
    // Any volume other than 1.0 refuses the copy, since the samples must change.
    if (!audio_ || request_.volume != 1.0)
        return false;
    const AVCodecParameters *source = audio_->codecpar;
    const bool codec =
        request_.audioCodec == "aac"
            ? source->codec_id == AV_CODEC_ID_AAC && source->profile == FF_PROFILE_AAC_LOW
            : request_.audioCodec == "libopus" && source->codec_id == AV_CODEC_ID_OPUS;
    if (!codec)
        return false;
    const int channels = source->ch_layout.nb_channels;
    if (request_.sampleRate && source->sample_rate != request_.sampleRate)
        return false;
    // Without an asked channel count, only mono and stereo sources pass.
    if (request_.channels ? channels != request_.channels : channels > 2)
        return false;
    // Without an asked rate the encoder would take the source's, up to 256 kbit/s.
    const double asked = request_.audioBitRate ? double(request_.audioBitRate) : 256000.0;
    return range.soundBitRate() <= asked * kRateMargin;
}

} // namespace orvo::encoder
