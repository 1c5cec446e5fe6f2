#pragma once
// Container families: the names a run gives its output format (mp4, psp,
// 3gp, webm) against the demuxer that reads the file back. One demuxer
// reads the whole MP4 family and one the Matroska family, so a file is
// judged by its family, not by its brand (a PSP clip without sound is
// written by the MP4 muxer).
#include <string>

struct AVInputFormat;

namespace orvo::check {

enum class Family { Mp4, Matroska, Other };

// Whether FFmpeg knows a format by this name.
bool isKnownFormat(const std::string &name);

Family familyOf(const AVInputFormat *demuxer);

// Whether a file read by `demuxer` is of the format named `wanted`.
bool formatMatches(const std::string &wanted, const AVInputFormat *demuxer);

// "an MP4/MOV file", "a Matroska/WebM file", "an AVI file", for reasons.
std::string formatText(const AVInputFormat *demuxer);

} // namespace orvo::check
