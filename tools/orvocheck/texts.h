#pragma once
// How times and rates read in the checker's reasons.
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

namespace orvo::check {

// 00:00:07, 00:00:01.92: hundredths (or `decimals`) only where there are any.
std::string timeText(double seconds, int decimals = 2);

// 25, 29.97, 23.976: frames a second to three decimals at most.
std::string rateText(AVRational rate);

} // namespace orvo::check
