/*
 * Turns a caller's argument vector into a Request. A table maps each valued option to a reader
 * that checks its text and stores it in one field. The loop walks option and value pairs between
 * the caller's name and the destination, appending each pair to the settings text as it goes.
 * Defaults, the destination and the container come next, then the pad room check, and last the
 * checks that span several fields. Any failure returns at once with a reason, leaving the request
 * partly filled.
 */
#include "request.h"

#include "levels.h"

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace orvo::encoder {
namespace {

// Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The length runs from the first to the last non-blank character: "  12 " has first 2 and last
    // 3, giving substr(2, 2), which is "12".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole text must be the number.
bool parseNumber(const std::string &text, double &value) {
    if (text.empty() || text.front() == '+')
        return false;
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // The end check rejects trailing text such as "12abc", and isfinite rejects the "inf" and
    // "nan" that from_chars itself accepts.
    return error == std::errc() && last == end && std::isfinite(value);
}

bool parseCount(const std::string &text, int lo, int hi, int &value) {
    double number = 0;
    // Only whole numbers within lo..hi, inclusive, pass: "2.5" fails, and so does "9000" for a
    // side.
    if (!parseNumber(text, number) || number != std::floor(number) || number < lo || number > hi)
        return false;
    value = static_cast<int>(number);
    return true;
}

// kbit/s, with an optional "k"; at most 100 Mbit/s.
bool parseKilobits(std::string text, int64_t &bits) {
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K'))
        text.pop_back();
    double kilobits = 0;
    if (!parseNumber(text, kilobits) || kilobits <= 0 || kilobits > 100000)
        return false;
    // "128k" and "128" both give 128000 bit/s; "0.5" gives 500.
    bits = std::llround(kilobits * 1000);
    return true;
}

bool parseSize(const std::string &text, int &width, int &height) {
    // The lowered copy has the same length as the text, so its index also splits the original:
    // "640X480" gives width 640 and height 480.
    const auto x = lower(text).find('x');
    return x != std::string::npos && parseCount(text.substr(0, x), 2, 8192, width) &&
           parseCount(text.substr(x + 1), 2, 8192, height);
}

// Containers the engine writes; each is a muxer of the same name.
bool knownFormat(const std::string &format) {
    static const char *const formats[] = {"psp", "3gp", "3g2", "mp4", "ipod", "mov", "webm"};
    return std::any_of(std::begin(formats), std::end(formats),
                       [&](const char *known) { return format == known; });
}

bool knownEncoder(const std::string &name, AVMediaType type) {
    const AVCodec *codec = avcodec_find_encoder_by_name(name.c_str());
    // The name must belong to an encoder in the linked libavcodec whose media type matches, so a
    // sound encoder's name given to -vcodec fails.
    return codec && codec->type == type;
}

// A value out of a fixed set of words.
bool oneOf(const std::string &value, std::initializer_list<const char *> words) {
    return std::any_of(words.begin(), words.end(), [&](const char *word) { return value == word; });
}

// Combinations that no single value shows to be wrong; empty when fine.
std::string conflicts(const Request &request, bool sizeGiven) {
    // The checks run in order, and only the first conflict found is reported.
    if (request.fitWidth && sizeGiven)
        return "-fit and -s cannot be given together: the frame's size comes from one of them";
    if (request.audioCodec == "libopus" && request.sampleRate && request.sampleRate != 48000)
        return "Opus sound is made at 48000 Hz only, not at " + std::to_string(request.sampleRate) +
               " Hz";
    const std::string &codec = request.videoCodec;
    // AV1's Main profile takes 8 and 10 bits, as HEVC's Main and Main 10 do.
    const bool h264 = codec == "libx264", hevc = codec == "libx265", av1 = codec == "libsvtav1";
    // libx264 takes only "high"; libx265 and libsvtav1 take anything but "high"; any other encoder
    // refuses every profile.
    if (!request.profile.empty() &&
        !(h264 ? request.profile == "high" : (hevc || av1) && request.profile != "high"))
        return "The " + request.profile + " profile is not one of the " + codec + " encoder's";
    // Only the x264 and x265 levels are looked up; for other encoders any numeric level passes.
    if (!request.level.empty() && request.level != "auto" && (h264 || hevc) &&
        !levelLimits(codec, request.level))
        return "The " + codec + " encoder has no level " + request.level;
    return {};
}

std::string formatFromName(const std::string &path) {
    // Searching for the last dot or slash together means a dot in a folder name, as in "a.b/out",
    // is never read as an extension.
    const auto dot = path.find_last_of("./");
    if (dot != std::string::npos && path[dot] == '.') {
        const std::string extension = lower(path.substr(dot + 1));
        // A ".psp" name and any unknown extension both fall through to mp4; only -f selects psp.
        if (extension != "psp" && knownFormat(extension))
            return extension;
    }
    return "mp4";
}

} // namespace

// Fields add up in base 60: "1:02:03.5" gives (1·60+2)·60+3.5 = 3723.5. Earlier fields have no
// upper bound, so "90:00" is 5400. An empty field, as in "1::2" or "5:", fails.
bool parseSeconds(const std::string &text, double &seconds) {
    seconds = 0;
    size_t from = 0;
    int fields = 0;
    while (true) {
        const size_t colon = text.find(':', from);
        const std::string field =
            text.substr(from, colon == std::string::npos ? colon : colon - from);
        double value = 0;
        // The field count grows only after a field has parsed, so a fourth field fails.
        if (!parseNumber(field, value) || value < 0 || ++fields > 3)
            return false;
        if (colon != std::string::npos && value != std::floor(value))
            return false; // only the seconds carry a fraction
        seconds = seconds * 60 + value;
        if (colon == std::string::npos)
            return true;
        from = colon + 1;
    }
}

bool parseFrameRate(const std::string &text, Rate &rate) {
    static const std::map<std::string, Rate> ntsc = {{"29.97", {30000, 1001}},
                                                     {"23.976", {24000, 1001}},
                                                     {"14.985", {15000, 1001}},
                                                     {"59.94", {60000, 1001}}};
    // Only the exact texts match; "29.970" takes the numeric path instead.
    if (const auto it = ntsc.find(text); it != ntsc.end()) {
        rate = it->second;
        return true;
    }
    double fps = 0;
    if (!parseNumber(text, fps) || fps < 1 || fps > 120)
        return false;
    // The denominator is kept within 1000, for example 12.5 becomes 25/2.
    const AVRational q = av_d2q(fps, 1000);
    rate = {q.num, q.den};
    return true;
}

bool parseRequest(const std::vector<std::string> &args, Request &request, std::string &reason) {
    // Resetting first means every field a reader never touches keeps its default.
    request = Request();
    std::string format;
    // The codec readers set this so the user learns which encoder is absent rather than reading a
    // generic bad-value message.
    std::string missing; // an encoder this build lacks
    bool sizeGiven = false;
    using Reader = std::function<bool(const std::string &)>;
    // Builds a reader bound to one pad field; each pad may be 0 to 8192.
    const auto pad = [](int &side) {
        return Reader([&side](const std::string &v) { return parseCount(v, 0, 8192, side); });
    };
    // Each valued option reads its (trimmed, non-empty) text; empty keeps the default.
    const std::map<std::string, Reader> valued = {
        {"-i", [&](const std::string &v) { return request.source = v, true; }},
        {"-ss", [&](const std::string &v) { return parseSeconds(v, request.start); }},
        {"-t", [&](const std::string &v) { return parseSeconds(v, request.length); }},
        {"-vol",
         [&](const std::string &v) {
             double percent = 0;
             if (!parseNumber(v, percent) || percent < 0 || percent > 1000)
                 return false;
             request.volume = percent / 100;
             return true;
         }},
        {"-vcodec",
         [&](const std::string &v) {
             request.videoCodec = lower(v);
             return knownEncoder(request.videoCodec, AVMEDIA_TYPE_VIDEO) ||
                    (missing = "This converter has no " + v + " picture encoder", false);
         }},
        {"-acodec",
         [&](const std::string &v) {
             request.audioCodec = lower(v);
             return knownEncoder(request.audioCodec, AVMEDIA_TYPE_AUDIO) ||
                    (missing = "This converter has no " + v + " sound encoder", false);
         }},
        {"-padtop", pad(request.padTop)},
        {"-padbottom", pad(request.padBottom)},
        {"-padleft", pad(request.padLeft)},
        {"-padright", pad(request.padRight)},
        {"-s",
         [&](const std::string &v) {
             sizeGiven = true;
             return parseSize(v, request.width, request.height);
         }},
        {"-fit",
         [&](const std::string &v) { return parseSize(v, request.fitWidth, request.fitHeight); }},
        {"-rmax", [&](const std::string &v) { return parseFrameRate(v, request.maxRate); }},
        {"-crf",
         [&](const std::string &v) {
             double crf = 0;
             return parseNumber(v, crf) && crf >= 0 && crf <= 63 && (request.crf = crf, true);
         }},
        {"-preset",
         [&](const std::string &v) {
             request.preset = lower(v);
             return oneOf(request.preset, {"faster", "balanced", "smaller"});
         }},
        {"-vprofile",
         [&](const std::string &v) {
             request.profile = lower(v);
             return oneOf(request.profile, {"high", "main", "main10"});
         }},
        {"-level",
         [&](const std::string &v) {
             request.level = lower(v);
             double number = 0;
             // The level is only checked as a number here; conflicts checks whether the encoder
             // has it.
             return request.level == "auto" || parseNumber(request.level, number);
         }},
        {"-movflags",
         [&](const std::string &v) {
             request.faststart = oneOf(v, {"+faststart", "faststart"});
             return request.faststart;
         }},
        {"-hwenc",
         [&](const std::string &v) {
             // "none" passes and leaves hardware off; any other word fails.
             request.hardware = lower(v) == "auto";
             return oneOf(lower(v), {"auto", "none"});
         }},
        {"-join", [&](const std::string &v) { return request.joinList = v, true; }},
        {"-parts", [&](const std::string &v) { return request.partsFolder = v, true; }},
        {"-copy", [&](const std::string &v) { return request.copy = lower(v) == "auto"; }},
        {"-plan", [&](const std::string &v) { return request.plan = v == "1"; }},
        {"-smaller", [&](const std::string &v) { return request.smaller = v == "1"; }},
        {"-r", [&](const std::string &v) { return parseFrameRate(v, request.frameRate); }},
        {"-b", [&](const std::string &v) { return parseKilobits(v, request.videoBitRate); }},
        {"-ab", [&](const std::string &v) { return parseKilobits(v, request.audioBitRate); }},
        {"-ac", [&](const std::string &v) { return parseCount(v, 1, 8, request.channels); }},
        {"-ar",
         [&](const std::string &v) { return parseCount(v, 1000, 192000, request.sampleRate); }},
        {"-f",
         [&](const std::string &v) {
             format = lower(v);
             return knownFormat(format);
         }},
    };

    // The destination is the last text; everything before it comes in pairs.
    if (args.size() < 2 || args.back().empty()) {
        reason = "No destination file given";
        return false;
    }
    const size_t end = args.size() - 1;
    // Starting at 1 skips the caller's name, and end stops before the destination.
    for (size_t i = 1; i < end; ++i) {
        const std::string &word = args[i];
        if (word == "-y" || word == "-bitexact") {
            // -y is accepted for habit's sake: an existing file is never replaced.
            request.bitexact = request.bitexact || word == "-bitexact";
            // Each text is prefixed by its length, so "-y" adds "2:-y" and boundaries between
            // texts stay unambiguous.
            request.settings += std::to_string(word.size()) + ':' + word;
            continue;
        }
        const auto option = valued.find(word);
        if (option == valued.end()) {
            reason = "Unknown option \"" + word + "\"";
            return false;
        }
        // A value may not be the destination: {name, "-i", "out.mp4"} gives i = 1 and end = 2, so
        // this fails.
        if (i + 1 >= end) {
            reason = "Missing value for " + word;
            return false;
        }
        const bool path = word == "-i" || word == "-join" || word == "-parts";
        // Paths keep any surrounding blanks, since those can belong to a file name; other values
        // are trimmed.
        const std::string value = path ? args[++i] : trimmed(args[++i]);
        // The raw, untrimmed text goes into settings; -parts is left out because its folder does
        // not shape the output.
        if (word != "-parts")
            request.settings += std::to_string(word.size()) + ':' + word +
                                std::to_string(args[i].size()) + ':' + args[i];
        // A value that is empty after trimming skips its reader, so the default stays, yet the
        // pair still counts in settings. For -copy, -plan and -smaller this is the only way to
        // leave the option off, because their readers reject any other word than "auto" or "1".
        if (!value.empty() && !option->second(value)) {
            reason = !missing.empty() ? missing : "Bad value \"" + value + "\" for " + word;
            return false;
        }
    }
    // Either -i or -join must supply the input.
    if (request.source.empty() && request.joinList.empty()) {
        reason = "No source file given";
        return false;
    }
    request.destination = args.back();
    // -f takes precedence over the destination's extension.
    request.format = format.empty() ? formatFromName(request.destination) : format;
    // Checked only when -s set a size, since -fit leaves width at 0. Each axis must keep at least
    // 2 pixels: with a width of 640, pads totalling 638 pass and 639 fail.
    if (request.width && (request.padLeft + request.padRight > request.width - 2 ||
                          request.padTop + request.padBottom > request.height - 2)) {
        reason = "The pads leave no room for the picture";
        return false;
    }
    // This runs last, once every field and sizeGiven are final.
    reason = conflicts(request, sizeGiven);
    return reason.empty();
}

} // namespace orvo::encoder
