#pragma once
// Proves a written clip: reads it back, checks it against what the run
// asked for (expectations.h) and decodes every picture and sound packet
// once (decodepass.h). A missing file, a file that is no media file, a
// damaged or cut file are answered as not verified with their reason,
// never by a crash of the caller: the converter runs the check in a
// process of its own (orvocheck) all the same, since a decoder may still
// fall on a file damaged in a way nobody has met.
//
// One check at a time per process (FFmpeg's log callback is taken for it);
// on the calling thread.
#include "expectations.h"

#include <string>

namespace orvo::check {

struct Verdict {
    bool verified = false;
    std::string reason; // why not, for the user; empty when verified
};

Verdict checkOutput(const std::string &path, const Expectations &expect);

// "verified" or "not verified: REASON", on one line.
std::string verdictLine(const Verdict &verdict);

} // namespace orvo::check
