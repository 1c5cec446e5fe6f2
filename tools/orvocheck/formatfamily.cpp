/*
 * Maps format names and demuxers to container families, so a clip is judged by its family rather
 * than its brand. Names a run asks for are looked up in two fixed sets. A demuxer is placed by
 * searching its comma-separated name list, so the demuxer listing mov covers the whole MP4 family.
 * formatMatches compares families when the wanted name belongs to one, and otherwise looks for
 * that name in the demuxer's list.
 */
#include "formatfamily.h"

#include <set>

extern "C" {
#include <libavformat/avformat.h>
}

namespace orvo::check {

namespace {

const std::set<std::string> kMp4Names = {"mp4", "mov", "psp", "3gp", "3g2", "m4a", "ipod", "ismv"};
const std::set<std::string> kMatroskaNames = {"matroska", "mkv", "webm"};

Family familyOfName(const std::string &name) {
    if (kMp4Names.count(name))
        return Family::Mp4;
    if (kMatroskaNames.count(name))
        return Family::Matroska;
    return Family::Other;
}

// A demuxer's name is a comma-separated list ("mov,mp4,m4a,3gp,3g2,mj2").
bool namesInclude(const char *names, const std::string &name) {
    // Commas at both ends make only whole entries match: "mp" is not found in ",mov,mp4,".
    const std::string list = std::string(",") + names + ",";
    return list.find("," + name + ",") != std::string::npos;
}

} // namespace

bool isKnownFormat(const std::string &name) {
    // Family names pass without asking FFmpeg; any other name passes when a demuxer or a muxer
    // bears it.
    return familyOfName(name) != Family::Other || av_find_input_format(name.c_str()) ||
           av_guess_format(name.c_str(), nullptr, nullptr);
}

Family familyOf(const AVInputFormat *demuxer) {
    if (namesInclude(demuxer->name, "mov"))
        return Family::Mp4;
    if (namesInclude(demuxer->name, "matroska"))
        return Family::Matroska;
    return Family::Other;
}

bool formatMatches(const std::string &wanted, const AVInputFormat *demuxer) {
    const Family family = familyOfName(wanted);
    if (family != Family::Other)
        return familyOf(demuxer) == family;
    return namesInclude(demuxer->name, wanted);
}

std::string formatText(const AVInputFormat *demuxer) {
    switch (familyOf(demuxer)) {
    case Family::Mp4:
        return "an MP4/MOV file";
    case Family::Matroska:
        return "a Matroska/WebM file";
    case Family::Other:
        break;
    }
    std::string name = demuxer->name;
    // Only the first listed name is shown, in capitals: "avi,x" becomes "an AVI file".
    name = name.substr(0, name.find(','));
    for (char &c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // Letters whose spoken name starts with a vowel sound take "an", as in "an FLV file" or "an
    // MKV file".
    const bool vowel = std::string("AEFHILMNORSX").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name + " file";
}

} // namespace orvo::check
