#pragma once
// The clip list's picture of a clip: a small JPEG of a representative frame.
#include <atomic>
#include <string>

namespace orvo::encoder {

// Writes a JPEG of size ("80x60") showing the clip near `seconds` (earlier
// in a short clip), passing over black and flat frames where it can. The
// file is never smaller than 1 KiB, so a dark clip is not taken for a
// failed one. stop (may be null) ends it as failed, also in a read that
// waits for data. Returns 0, or a negative value with no file written.
int writeThumbnail(const std::string &path, int seconds, const std::string &size,
                   const std::string &picture, const std::atomic<bool> *stop);

} // namespace orvo::encoder
