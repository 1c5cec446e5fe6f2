#pragma once
// The H.264 and HEVC levels the engine writes: what each allows (frame
// size, pictures' rate, bit rate) and which one a picture needs. A level's
// largest bit rate and buffer are the encoder's ceiling (its VBV), so that
// a constant-quality stream never outgrows what players of that level take.
#include <cstdint>
#include <optional>
#include <string>

namespace orvo::encoder {

struct Level {
    int tenths = 0;           // 41 for level 4.1
    int64_t maxBitRate = 0;   // bit/s, as the profile counts it (H.264 High: 1.25 times)
    int64_t maxBuffer = 0;    // bits
    std::string name() const; // "4.1"
};

// The level of that name ("4.1", "4", "4.0") for libx264 (High profile) or
// libx265 (Main and Main 10); nothing for another encoder or an unknown level.
std::optional<Level> levelLimits(const std::string &encoder, const std::string &name);

// The smallest of the usual levels (H.264: 3.0, 3.1, 3.2, 4.1, 4.2, 5.1,
// 5.2; HEVC: 3.1, 4.1, 5.0, 5.1, 5.2) whose frame size, pictures' rate and,
// when given (bit/s, 0 for none), bit rate fit; nothing when none does.
std::optional<Level> autoLevel(const std::string &encoder, int width, int height, double fps,
                               int64_t bitRate);

} // namespace orvo::encoder
