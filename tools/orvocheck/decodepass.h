#pragma once
// One pass over the whole file: every picture and sound packet is read and
// decoded once, on this thread, one packet at a time (decoders with one
// thread; memory stays that of the decoders' own reference pictures).
//
// Faults it finds: packets the demuxer marks damaged or reports errors on,
// decoder errors (also the concealed ones FFmpeg only logs, and checksums
// the stream carries), holes in the sound, and packets that end before the
// container's index or duration says. A picture missing where the decoder cannot tell
// shows in the average frame rate the run asks for (headercheck.h).
#include <string>

struct AVFormatContext;

namespace orvo::check {

class LogCapture;
struct ChosenStreams;

struct PassResult {
    std::string fault;      // the first fault found, as a reason; empty when none
    bool endsEarly = false; // packets are missing at the end; then
    double readEnd = 0;     // where they end, seconds from the file's start,
    double declaredEnd = 0; // and where the container says they end
    // What the chosen streams decode to, in seconds; -1 when nothing.
    double pictureSeconds = -1;
    double soundSeconds = -1;
    double longestSoundFrame = 0; // the sound's longest frame
};

// Stops at the first fault unless `toTheEnd` (a file cut short, to find
// where its packets end).
PassResult decodeWhole(AVFormatContext *input, const ChosenStreams &chosen, LogCapture &log,
                       bool toTheEnd);

} // namespace orvo::check
