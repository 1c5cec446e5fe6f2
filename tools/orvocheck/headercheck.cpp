/*
 * Compares what the demuxer reports for a file against a run's Expectations and turns each
 * mismatch into a short reason. chooseStreams picks the first video stream that is not a cover
 * picture and the first audio stream. headerReasons then checks the format and fast start, and
 * passes each chosen stream to pictureReasons or soundReasons. It reports a missing stream only
 * when something of that kind was asked, and ends with profileReasons, which decides for each
 * profile whether the picture or the sound answers it. Every check appends to one vector, so all
 * contradictions are reported together rather than only the first.
 */
#include "headercheck.h"

#include "formatfamily.h"
#include "texts.h"

#include <cmath>
#include <strings.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace orvo::check {

namespace {

// Ignores case, and is false for a null text, so an unknown profile name never matches.
bool sameText(const std::string &a, const char *b) {
    return b && strcasecmp(a.c_str(), b) == 0;
}

AVCodecID codecNamed(const std::string &name) {
    return avcodec_descriptor_get_by_name(name.c_str())->id;
}

bool knowsProfile(AVCodecID codec, const std::string &name) {
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(codec);
    if (!descriptor || !descriptor->profiles)
        return false;
    // Walks the codec's profile table up to its FF_PROFILE_UNKNOWN terminator.
    for (const AVProfile *p = descriptor->profiles; p->profile != FF_PROFILE_UNKNOWN; ++p)
        if (sameText(name, p->name))
            return true;
    return false;
}

// H.264 codes 3.1 as 31, HEVC as 93 (thirty times): both shown as 3.1 (31).
std::string levelText(AVCodecID codec, int level) {
    if (level == FF_LEVEL_UNKNOWN)
        return "unknown";
    const std::string number = std::to_string(level);
    // Zero and negative levels, and levels of codecs other than H.264 and HEVC, stay plain
    // numbers.
    if (level <= 0 || (codec != AV_CODEC_ID_H264 && codec != AV_CODEC_ID_HEVC))
        return number;
    // unit is the coded value of level 1.0 and tenth that of 0.1. H.264 31 gives "3.1 (31)" and
    // HEVC 93 gives "3.1 (93)"; HEVC 94, not a multiple of 3, stays "94".
    const int unit = codec == AV_CODEC_ID_H264 ? 10 : 30, tenth = unit / 10;
    if (level % tenth)
        return number;
    return std::to_string(level / unit) + '.' + std::to_string(level % unit / tenth) + " (" +
           number + ')';
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + 'x' + std::to_string(height);
}

// Rates equal within timestamp rounding: 30 and 29.97 differ by a thousandth.
bool sameRate(AVRational a, AVRational b) {
    // Compares the ratio rather than the difference, so the tolerance scales with the rate. 29.97
    // against 30 is off by 1e-3 and fails; a rate off by a few parts in 100000 passes.
    return std::fabs(av_q2d(a) / av_q2d(b) - 1) < 1e-4;
}

void profileReasons(const ChosenStreams &s, const Expectations &e, std::vector<std::string> &out) {
    for (const std::string &wanted : e.profiles) {
        // The stream whose codec knows a profile of this name; else the picture.
        AVStream *stream = s.picture ? s.picture : s.sound;
        // Switches to the sound only when the picture's codec has no profile of this name and the
        // sound's codec has one. Asking for LC with an H.264 picture and AAC sound therefore
        // checks the sound.
        if (s.sound &&
            !knowsProfile(s.picture ? s.picture->codecpar->codec_id : AV_CODEC_ID_NONE, wanted) &&
            knowsProfile(s.sound->codecpar->codec_id, wanted))
            stream = s.sound;
        // With neither stream present, an asked profile produces no reason at all.
        if (!stream)
            continue;
        const AVCodecParameters *p = stream->codecpar;
        const char *name = avcodec_profile_name(p->codec_id, p->profile);
        // An unknown profile gives a null name, which never matches and is shown as "unknown".
        if (!sameText(wanted, name))
            out.push_back(std::string(stream == s.picture ? "the picture's" : "the sound's") +
                          " profile is " + (name ? name : "unknown") + ", not " + wanted);
    }
}

void pictureReasons(const AVStream *st, const Expectations &e, std::vector<std::string> &out) {
    const AVCodecParameters *p = st->codecpar;
    // Compared as codec IDs; the reason shows FFmpeg's own name for the stream's codec.
    if (!e.video.empty() && p->codec_id != codecNamed(e.video))
        out.push_back(std::string("the picture is ") + avcodec_get_name(p->codec_id) + ", not " +
                      e.video);
    // Levels are compared in their coded form and both are shown through levelText, so 31 against
    // 30 reads "3.1 (31), not 3.0 (30)".
    if (e.level && p->level != *e.level)
        out.push_back("the picture's level is " + levelText(p->codec_id, p->level) + ", not " +
                      levelText(p->codec_id, *e.level));
    const std::string size = sizeText(p->width, p->height);
    if (e.size && (p->width != e.size->width || p->height != e.size->height))
        out.push_back("the picture is " + size + ", not " +
                      sizeText(e.size->width, e.size->height));
    // The picture may fit the box in either orientation: a 1080x1920 picture fits a 1920x1080 box.
    if (e.box) {
        const int w = e.box->width, h = e.box->height;
        if (!(p->width <= w && p->height <= h) && !(p->width <= h && p->height <= w))
            out.push_back("the picture is " + size + ", larger than " + sizeText(w, h));
    }
    const AVRational rate = frameRate(st);
    // An unknown rate (num 0) fails both the exact and the ceiling check, so it is reported by
    // itself. The else chain gives at most one rate reason. For the ceiling, a rate counts as
    // above only when it is larger and not within sameRate: 30 is above a 29.97 ceiling, but
    // 29.9999 is not.
    if ((e.rate || e.maxRate) && rate.num <= 0)
        out.push_back("the picture's frame rate is unknown");
    else if (e.rate && !sameRate(rate, *e.rate))
        out.push_back("the picture runs at " + rateText(rate) + " frames a second, not " +
                      rateText(*e.rate));
    else if (e.maxRate && av_q2d(rate) > av_q2d(*e.maxRate) && !sameRate(rate, *e.maxRate))
        out.push_back("the picture runs at " + rateText(rate) + " frames a second, above " +
                      rateText(*e.maxRate));
    // The name is looked up before the comparison so that an unnamed format still prints as
    // "unknown".
    const char *format = av_get_pix_fmt_name(AVPixelFormat(p->format));
    if (!e.pixfmt.empty() && p->format != av_get_pix_fmt(e.pixfmt.c_str()))
        out.push_back(std::string("the picture's pixel format is ") +
                      (format ? format : "unknown") + ", not " + e.pixfmt);
    // MKTAG puts the first letter in the lowest byte, the order in which codec_tag holds a FOURCC.
    if (!e.tag.empty() && p->codec_tag != MKTAG(e.tag[0], e.tag[1], e.tag[2], e.tag[3])) {
        char tag[AV_FOURCC_MAX_STRING_SIZE];
        // A codec_tag of 0 means the container gave no tag, which gets its own wording.
        out.push_back(p->codec_tag ? std::string("the picture is tagged ") +
                                         av_fourcc_make_string(tag, p->codec_tag) + ", not " + e.tag
                                   : "the picture carries no codec tag, not " + e.tag);
    }
}

void soundReasons(const AVStream *st, const Expectations &e, std::vector<std::string> &out) {
    const AVCodecParameters *p = st->codecpar;
    if (!e.audio.empty() && p->codec_id != codecNamed(e.audio))
        out.push_back(std::string("the sound is ") + avcodec_get_name(p->codec_id) + ", not " +
                      e.audio);
    const int channels = p->ch_layout.nb_channels;
    if (e.channels && channels != *e.channels)
        out.push_back("the sound has " + std::to_string(channels) +
                      (channels == 1 ? " channel" : " channels") + ", not " +
                      std::to_string(*e.channels));
    if (e.sampleRate && p->sample_rate != *e.sampleRate)
        out.push_back("the sound runs at " + std::to_string(p->sample_rate) + " Hz, not " +
                      std::to_string(*e.sampleRate) + " Hz");
}

} // namespace

// Streams are scanned in index order. Video carrying the attached-picture disposition is skipped,
// so cover art placed before the real video is not chosen.
ChosenStreams chooseStreams(const AVFormatContext *input) {
    ChosenStreams chosen;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream *st = input->streams[i];
        const AVMediaType kind = st->codecpar->codec_type;
        if (kind == AVMEDIA_TYPE_VIDEO && !chosen.picture &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            chosen.picture = st;
        if (kind == AVMEDIA_TYPE_AUDIO && !chosen.sound)
            chosen.sound = st;
    }
    return chosen;
}

// A rate with a zero or negative part counts as unknown, so 0/0 also falls through to the next
// choice.
AVRational frameRate(const AVStream *picture) {
    if (picture->avg_frame_rate.num > 0 && picture->avg_frame_rate.den > 0)
        return picture->avg_frame_rate;
    if (picture->r_frame_rate.num > 0 && picture->r_frame_rate.den > 0)
        return picture->r_frame_rate;
    return AVRational{0, 1};
}

std::vector<std::string> headerReasons(const AVFormatContext *input, const ChosenStreams &streams,
                                       const FileLayout &layout, const Expectations &e) {
    std::vector<std::string> out;
    if (!e.format.empty() && !formatMatches(e.format, input->iformat))
        out.push_back("the file is " + formatText(input->iformat) + ", not " + e.format);
    // Fast start is judged only for MP4. Asking it of another family is a reason by itself, and
    // the box order is then not consulted.
    if (e.faststart && familyOf(input->iformat) != Family::Mp4)
        out.push_back("fast start is asked of " + formatText(input->iformat));
    else if (e.faststart && !layout.indexFirst)
        out.push_back("the index (moov) comes after the data (mdat): the file does not start fast");
    // A missing stream is a reason only when some expectation of that kind was made; profiles and
    // duration are not counted here.
    const bool asksPicture = !e.video.empty() || e.level || e.size || e.box || e.rate ||
                             e.maxRate || !e.pixfmt.empty() || !e.tag.empty();
    const bool asksSound = !e.audio.empty() || e.channels || e.sampleRate;
    if (streams.picture)
        pictureReasons(streams.picture, e, out);
    else if (asksPicture)
        out.push_back("the file has no picture");
    // noAudio turns any sound into a reason, and the other sound checks are then skipped.
    if (streams.sound && e.noAudio)
        out.push_back(std::string("the file has sound (") +
                      avcodec_get_name(streams.sound->codecpar->codec_id) +
                      "), where none is wanted");
    else if (streams.sound)
        soundReasons(streams.sound, e, out);
    else if (asksSound)
        out.push_back("the file has no sound");
    // Profiles run last, once per asked profile, so their reasons follow the stream checks.
    profileReasons(streams, e, out);
    return out;
}

} // namespace orvo::check
