/*
 * Formats times as hours:minutes:seconds with a rounded fraction, and frame rates to three
 * decimals, then drops trailing fractional zeros so whole values read without a point.
 */
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvo::check {

namespace {

// Drops the zeros after a decimal point, and the point when nothing is left.
std::string trimmed(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

std::string timeText(double seconds, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounds once, in fractional units, so a carry reaches the seconds: 1.996 at two decimals
    // gives 200 parts, whole 2 and fraction 00, which reads 00:00:02.
    const long long parts = std::llround(std::max(seconds, 0.0) * double(scale));
    const long long whole = parts / scale;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%0*lld", whole / 3600, whole / 60 % 60,
                  whole % 60, decimals, parts % scale);
    return trimmed(text);
}

std::string rateText(AVRational rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", av_q2d(rate));
    return trimmed(text);
}

} // namespace orvo::check
