/*
 * Turns the checker's command-line words into an Expectations record and a file name.
 * parseArguments walks the words, looks each option up in kOptions, turns away unknown or repeated
 * ones, sets the two flags itself and passes each valued option to take. take parses the value
 * with the small parsers here (whole numbers, decimals, sizes, rates) and checks names against
 * FFmpeg's codec and pixel-format tables. The first error ends the walk and is returned in
 * Arguments.error.
 */
#include "expectations.h"

#include "formatfamily.h"

#include <charconv>
#include <cmath>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace orvo::check {

namespace {

// from_chars must consume the whole text, so "", "12a", " 5" and "+5" are all refused rather than
// read in part.
std::optional<long long> wholeNumber(const std::string &text) {
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Kept to 1..1000000000 so the value fits an int; "0" and "-3" give nullopt.
std::optional<int> positive(const std::string &text) {
    const auto value = wholeNumber(text);
    if (!value || *value <= 0 || *value > 1000000000)
        return std::nullopt;
    return int(*value);
}

// from_chars also reads "inf" and "nan", so the finiteness test is what refuses them.
std::optional<double> decimal(const std::string &text) {
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Splits at the first 'x': "1920x1080" gives {1920, 1080}, while "1920x", "x1080" and "0x10" fail
// because each side must be positive.
std::optional<FrameSize> frameSize(const std::string &text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const auto width = positive(text.substr(0, x)), height = positive(text.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return FrameSize{*width, *height};
}

// The name must be an FFmpeg codec descriptor of the given media type, so "aac" passed to --video
// fails.
bool codecOfKind(const std::string &name, AVMediaType kind) {
    const AVCodecDescriptor *codec = avcodec_descriptor_get_by_name(name.c_str());
    return codec && codec->type == kind;
}

// Reads one option's value into the expectations; false when it is wrong.
bool take(Expectations &e, const std::string &option, const std::string &value) {
    // The optional is assigned even when parsing fails, and its truth is the result.
    auto rate = [&](std::optional<AVRational> &into) { return bool(into = parseRate(value)); };
    if (option == "--format") {
        e.format = value;
        return isKnownFormat(value);
    }
    if (option == "--video") {
        e.video = value;
        return codecOfKind(value, AVMEDIA_TYPE_VIDEO);
    }
    if (option == "--profile") {
        e.profiles.push_back(value);
        return !value.empty();
    }
    // Only 0..999 is stored; a level outside that leaves e.level unset, so the result is false.
    if (option == "--level") {
        const auto level = wholeNumber(value);
        if (level && *level >= 0 && *level < 1000)
            e.level = int(*level);
        return bool(e.level);
    }
    if (option == "--size")
        return bool(e.size = frameSize(value));
    if (option == "--box")
        return bool(e.box = frameSize(value));
    if (option == "--rate")
        return rate(e.rate);
    if (option == "--max-rate")
        return rate(e.maxRate);
    if (option == "--pixfmt") {
        e.pixfmt = value;
        return av_get_pix_fmt(value.c_str()) != AV_PIX_FMT_NONE;
    }
    if (option == "--audio") {
        e.audio = value;
        return codecOfKind(value, AVMEDIA_TYPE_AUDIO);
    }
    if (option == "--channels")
        return bool(e.channels = positive(value));
    if (option == "--sample-rate")
        return bool(e.sampleRate = positive(value));
    // Only a positive, finite number of seconds is stored; "0" or "-1" leave it unset and fail.
    if (option == "--duration") {
        const auto seconds = decimal(value);
        if (seconds && *seconds > 0)
            e.duration = seconds;
        return bool(e.duration);
    }
    // A codec tag is exactly four characters, as in "hvc1".
    if (option == "--tag") {
        e.tag = value;
        return value.size() == 4;
    }
    // parseArguments only calls this for valued options in kOptions, so this is reached only if
    // the two lists part ways.
    return false;
}

// The two options with false (--faststart, --no-audio) are set as flags in parseArguments and
// never reach take.
const std::map<std::string, bool> kOptions = {
    // option, whether it takes a value
    {"--format", true},   {"--video", true},      {"--profile", true},  {"--level", true},
    {"--size", true},     {"--box", true},        {"--rate", true},     {"--max-rate", true},
    {"--pixfmt", true},   {"--audio", true},      {"--channels", true}, {"--sample-rate", true},
    {"--duration", true}, {"--faststart", false}, {"--tag", true},      {"--no-audio", false},
};

} // namespace

// "60/2" is reduced to 30/1; av_reduce keeps both terms within 2^30.
std::optional<AVRational> parseRate(const std::string &text) {
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        const auto num = positive(text.substr(0, slash)), den = positive(text.substr(slash + 1));
        if (!num || !den)
            return std::nullopt;
        AVRational rate;
        av_reduce(&rate.num, &rate.den, *num, *den, 1 << 30);
        return rate;
    }
    const auto value = decimal(text);
    if (!value || *value <= 0 || *value > 1000000)
        return std::nullopt;
    // A whole decimal such as "25" becomes 25/1.
    if (*value == std::floor(*value))
        return AVRational{int(*value), 1};
    // 29.97, 23.976, 59.94, 14.985: a whole rate slowed by 1000/1001.
    const double whole = *value * 1.001;
    if (std::fabs(whole - std::round(whole)) < 0.005)
        return AVRational{int(std::round(whole)) * 1000, 1001};
    // Any other decimal becomes the nearest fraction with terms up to 100000, so 12.5 gives 25/2.
    return av_d2q(*value, 100000);
}

Arguments parseArguments(const std::vector<std::string> &args) {
    Arguments result;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        // Help returns at once, ignoring the words after it; an error in an earlier word returns
        // before help is seen.
        if (word == "--help" || word == "-h") {
            result.help = true;
            return result;
        }
        // A lone "-" is not an option and is taken as the file name.
        if (word.size() > 1 && word[0] == '-') {
            const auto option = kOptions.find(word);
            if (option == kOptions.end()) {
                result.error = "unknown option " + word;
                return result;
            }
            // Only --profile may repeat, since take appends each profile to a list.
            if (++seen[word] > 1 && word != "--profile") {
                result.error = word + " is given twice";
                return result;
            }
            if (!option->second) {
                (word == "--faststart" ? result.expect.faststart : result.expect.noAudio) = true;
                continue;
            }
            // An option as the last word has no value to take.
            if (i + 1 == args.size()) {
                result.error = word + " needs a value";
                return result;
            }
            // Advancing i consumes the next word as the value even if it starts with '-', so
            // "--profile -x" stores "-x".
            const std::string &value = args[++i];
            if (!take(result.expect, word, value)) {
                result.error = "\"" + value + "\" is no value for " + word;
                return result;
            }
            continue;
        }
        // A second word that is not an option is a second file name.
        if (!result.file.empty()) {
            result.error = "one file at a time";
            return result;
        }
        result.file = word;
    }
    const Expectations &e = result.expect;
    if (result.file.empty())
        result.error = "no file named";
    else if (e.noAudio && (!e.audio.empty() || e.channels || e.sampleRate))
        result.error = "--no-audio together with expectations of the sound";
    return result;
}

// The raw string is returned as it stands, so its lines must stay in step with kOptions and take.
const char *usageText() {
    return R"(Usage: orvocheck FILE [expectations...]

Reads a written clip back, checks it against what the run asked for and
decodes every picture and sound packet once. Prints one line: "verified" or
"not verified: REASON". Exit code 0 verified, 1 not verified, 2 bad arguments.

Expectations (each one left out asks nothing):
  --format NAME      the muxer family: mp4, psp, 3gp, mov (the MP4 family);
                     matroska, webm; or any other FFmpeg format name
  --video CODEC      the picture's codec, as FFmpeg names it (h264, hevc,
                     vp9, av1, mpeg4)
  --profile TEXT     a profile as ffprobe names it (High, Main, Main 10,
                     Simple Profile; LC for the sound); may be repeated
  --level N          the picture's level as the stream codes it (31 for
                     H.264 3.1, 93 for HEVC 3.1)
  --size WxH         the exact frame size
  --box WxH          the frame fits inside WxH, either orientation
  --rate R           the exact average frame rate (25, 30000/1001; 29.97,
                     23.976 and 59.94 mean n*1000/1001)
  --max-rate R       the highest average frame rate allowed
  --pixfmt NAME      the picture's pixel format (yuv420p, yuv420p10le)
  --audio CODEC      the sound's codec (aac, opus, mp3)
  --channels N       the sound's channel count
  --sample-rate HZ   the sound's sample rate
  --duration SECONDS the range the clip covered: the picture must last this
                     within one frame, the sound within a small tolerance
  --faststart        MP4 only: the index (moov) comes before the data (mdat)
  --tag FOURCC       the picture's codec tag (hvc1, avc1)
  --no-audio         the file must have no sound
)";
}

} // namespace orvo::check
