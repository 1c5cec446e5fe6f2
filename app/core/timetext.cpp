/*
 * Formats a whole-second count as zero-padded hours, minutes and seconds.
 */
#include "core/timetext.h"

namespace orvo {

QString FormatTime(int32_t seconds) {
    if (seconds > 86400)
        return QStringLiteral("00:00:00");
    if (seconds < 0)
        seconds = 0;
    const auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    // For example 3725 gives 01, 02 and 05, so "01:02:05".
    return two(seconds / 3600) + ':' + two(seconds % 3600 / 60) + ':' + two(seconds % 60);
}

} // namespace orvo
