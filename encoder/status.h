#pragma once
// The status line handed to the info callback while a clip converts.
#include <cstdint>
#include <string>

namespace orvo::encoder {

struct Status {
    int64_t frames = 0; // video frames written
    double fps = 0;     // frames per second of wall time
    double quality = 0; // quantiser of the last video frame
    int64_t bytes = 0;  // output size so far
    double seconds = 0; // output time written so far
};

// "frame=  123 fps= 45 q=3.0 size=    1024kB time=12.34 bitrate= 678.9kbits/s":
// readers take the seconds between "time" and "bitrate".
std::string statusLine(const Status &status);

// value with `decimals` digits after a "." whatever the process's locale,
// right-aligned in `width` characters.
std::string fixedText(double value, int decimals, int width = 0);

} // namespace orvo::encoder
