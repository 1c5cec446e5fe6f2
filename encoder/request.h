#pragma once
// One conversion request as the engine receives it: a vector of option and
// value texts, the destination path last. Empty values keep the source's.
#include <cstdint>
#include <string>
#include <vector>

namespace orvo::encoder {

struct Rate {
    int num = 0; // 0: the source's
    int den = 1;
};

struct Request {
    std::string source;
    std::string destination;
    std::string format; // muxer family: "psp", "3gp", "mp4", ...
    std::string videoCodec = "mpeg4";
    std::string audioCodec = "aac";
    double start = 0;    // seconds into the source
    double length = 0;   // seconds; 0 converts to the end
    double volume = 1.0; // gain, 1 leaves the samples alone
    bool bitexact = false;
    int width = 0, height = 0; // final frame, pads included; 0: the source's
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    Rate frameRate;
    int64_t videoBitRate = 0; // bit/s; 0: the source's
    int channels = 0;         // 0: the source's
    int sampleRate = 0;       // Hz; 0: the source's
    int64_t audioBitRate = 0; // bit/s; 0: the source's
    // Today's devices (H.264, HEVC, VP9, AV1); all unset for the older ones.
    int crf = -1;                    // constant quality in the encoder's own scale; -1: by bit rate
    std::string preset;              // "faster", "balanced" or "smaller"; empty: balanced
    std::string profile;             // "high", "main" or "main10"; empty: the encoder's own
    std::string level;               // "auto" or a level such as "4.1"; empty: the encoder's own
    int fitWidth = 0, fitHeight = 0; // box the frame fits in, turned with the clip
    Rate maxRate;                    // frame-rate ceiling; 0: none
    bool faststart = false;          // the MP4's index before its data
    bool hardware = false;           // try the machine's hardware encoders first
    // A list of clips joined into one output (see joinedsource.h); the
    // source and range above are then the list's.
    std::string joinList;
    bool copy = false;    // streams that meet the request are copied (copyrule.h)
    bool plan = false;    // write nothing: predict the output (sizeplan.h)
    bool smaller = false; // never larger than the source's range without need
    // Parts of the picture converted side by side; 0: one per core. Set by
    // callers inside the engine only.
    int lanes = 0;
    // A folder where the finished parts of the picture are kept, so that
    // the same request after an interruption takes them (partstore.h).
    std::string partsFolder;
    // The vector's texts that shape the output (all but the caller's name,
    // the destination and -parts), each after its length; empty for a
    // request not read from a vector.
    std::string settings;
};

// Reads the vector: argv[0] is the caller's name, the last text is the
// destination, and between them come options, each with its value but -y
// and -bitexact. The text after a valued option is always its value, so
// sources and destinations may start with '-'.
// Returns false with a reason a user can read.
bool parseRequest(const std::vector<std::string> &args, Request &request, std::string &reason);

// "29.97" and its kin are the NTSC rates with a 1001 divisor.
bool parseFrameRate(const std::string &text, Rate &rate);

// "HH:MM:SS", "MM:SS" or plain seconds, each with an optional fraction.
bool parseSeconds(const std::string &text, double &seconds);

} // namespace orvo::encoder
