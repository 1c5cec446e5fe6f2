#pragma once
// Converts one clip: demux and decode, filter (cut, scale, pad, frame rate,
// resample, volume), encode and mux, with the picture's decoding, its
// encoding and the sound each on a thread of their own.
#include "request.h"

#include <atomic>
#include <functional>
#include <string>

namespace orvo::encoder {

// As ORVO_CLIP_*: Copied is written with the source's picture copied.
enum class Outcome { Done = 0, Stopped = 1, Failed = 2, Copied = 3 };

struct Result {
    Outcome outcome = Outcome::Done;
    // For a failure: what went wrong, in words for a user; for a done clip,
    // what the user should know about it (the source ended early), or empty.
    std::string reason;
};

// Called a few times a second and once at the end with a status line and
// the part of the clip converted, 0 to 100.
using Reporter = std::function<void(const std::string &line, int percent)>;

// Runs on the calling thread until the clip is converted, fails, or stop
// turns true; the destination exists afterwards only when it is Done.
// While *pause (when given) is true the conversion reads nothing more of
// its source: each of its threads waits for what it needs.
Result convert(const Request &request, const std::atomic<bool> &stop, const Reporter &report,
               const std::atomic<bool> *pause = nullptr);

} // namespace orvo::encoder
