#pragma once
// What a run asked of a written clip, read from orvocheck's command line.
// Only names FFmpeg knows are accepted (codecs of the right kind, pixel
// formats, muxers or demuxers); everything is checked here so that a bad
// call to the checker is told apart from a file that fails.
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

namespace orvo::check {

struct FrameSize {
    int width = 0;
    int height = 0;
};

// Each member left empty (or false) asks nothing.
struct Expectations {
    std::string format;                // a muxer family: mp4, psp, 3gp, mov, matroska, webm...
    std::string video;                 // FFmpeg's codec name
    std::vector<std::string> profiles; // as ffprobe names them; the video's or the sound's
    std::optional<int> level;          // the picture's level as its stream codes it
    std::optional<FrameSize> size;     // exact frame
    std::optional<FrameSize> box;      // the frame fits inside, either orientation
    std::optional<AVRational> rate;    // exact average frame rate
    std::optional<AVRational> maxRate; // ceiling of the average frame rate
    std::string pixfmt;
    std::string audio;
    std::optional<int> channels;
    std::optional<int> sampleRate;
    std::optional<double> duration; // seconds of the source the clip covers
    bool faststart = false;         // MP4's index (moov) before its data (mdat)
    std::string tag;                // the video's codec tag (FOURCC)
    bool noAudio = false;
};

struct Arguments {
    std::string file;
    Expectations expect;
    bool help = false;
    std::string error; // not empty: the command line is wrong, and why
};

Arguments parseArguments(const std::vector<std::string> &args);

// "29.97" and the other NTSC texts become n*1000/1001; "30000/1001", "25"
// and "12.5" are taken as written. Nothing when the text is no positive rate.
std::optional<AVRational> parseRate(const std::string &text);

// The usage text of `orvocheck --help`.
const char *usageText();

} // namespace orvo::check
