#pragma once
// The expectations a file's headers answer: its format, the picture's and
// the sound's codecs and parameters as the demuxer and the first decoded
// frames report them (the values ffprobe shows), and MP4's fast start.
#include "expectations.h"
#include "filelayout.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace orvo::check {

// The streams a file is judged by: its first picture (not a cover) and its
// first sound; null where it has none.
struct ChosenStreams {
    AVStream *picture = nullptr;
    AVStream *sound = nullptr;
};

ChosenStreams chooseStreams(const AVFormatContext *input);

// The picture's average frame rate, else its base rate; 0/1 when unknown.
AVRational frameRate(const AVStream *picture);

// Each expectation the headers contradict, as a reason; empty when none.
std::vector<std::string> headerReasons(const AVFormatContext *input, const ChosenStreams &streams,
                                       const FileLayout &layout, const Expectations &expect);

} // namespace orvo::check
