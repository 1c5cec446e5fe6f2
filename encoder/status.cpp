#include "status.h"

#include <charconv>
#include <cmath>

namespace orvo::encoder {

// The program runs under the user's locale, where printf may write "12,34";
// readers of the line and filter arguments want a decimal point.
std::string fixedText(double value, int decimals, int width) {
    if (!std::isfinite(value))
        value = 0;
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ec == std::errc() ? result.ptr : digits);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string statusLine(const Status &status) {
    const double kilobits = status.seconds > 0 ? status.bytes * 8.0 / status.seconds / 1000 : 0;
    return "frame=" + fixedText(static_cast<double>(status.frames), 0, 5) +
           " fps=" + fixedText(status.fps, 0, 3) + " q=" + fixedText(status.quality, 1) +
           " size=" + fixedText(status.bytes / 1024.0, 0, 8) +
           "kB time=" + fixedText(status.seconds, 2) + " bitrate=" + fixedText(kilobits, 1, 6) +
           "kbits/s";
}

} // namespace orvo::encoder
