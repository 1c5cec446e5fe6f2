#include "status.h"

#include <cstdio>

namespace orvo::encoder {

std::string statusLine(const Status &status) {
    const double kilobits = status.seconds > 0 ? status.bytes * 8.0 / status.seconds / 1000 : 0;
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame=%5lld fps=%3.0f q=%.1f size=%8.0fkB time=%.2f bitrate=%6.1fkbits/s",
                  static_cast<long long>(status.frames), status.fps, status.quality,
                  status.bytes / 1024.0, status.seconds, kilobits);
    return line;
}

} // namespace orvo::encoder
