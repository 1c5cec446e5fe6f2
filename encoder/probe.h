#pragma once
// What the clip list shows of a file: its record, filled on every call.
#include <atomic>
#include <cstdint>
#include <string>

namespace orvo::encoder {

struct ClipFacts {
    std::string path;
    int32_t duration = 0; // whole seconds
    std::string videoFormat = "unknown";
    std::string audioFormat = "unknown";
    int32_t width = 0, height = 0;
    int32_t values[6] = {}; // as documented with ClipInfo in orvo_api.h
};

// Fills facts for path; on failure the facts are those of an unknown file
// (duration 0, formats "unknown", values 0). Returns 0 or an FFmpeg error.
// stop (may be null) ends the probe as failed; so does a source that gives
// no data for kProbeIdleLimitMs.
int probeFile(const std::string &path, ClipFacts &facts, const std::atomic<bool> *stop);

inline constexpr int kProbeIdleLimitMs = 5000;

} // namespace orvo::encoder
