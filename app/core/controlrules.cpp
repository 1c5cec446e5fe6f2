/*
 * Holds the layout arithmetic of the skinned controls as free functions that each take plain sizes
 * and return a number. Results get an explicit value for spans that are empty or negative and for
 * NaN input. The clip list's scroll functions share kItemPitch and kListTopMargin from the header.
 */
#include "core/controlrules.h"

#include "core/clamp.h"

#include <cmath>

namespace orvo {

StripLayout CutStrip(bool hasHover, bool hasDown, bool hasDisabled) {
    StripLayout layout;
    // The post-increment gives each present state the next index. For example, hover and disabled
    // alone give hover 1, disabled 2, count 3.
    if (hasHover)
        layout.hover = layout.count++;
    if (hasDown)
        layout.down = layout.count++;
    if (hasDisabled)
        layout.disabled = layout.count++;
    return layout;
}

ButtonHints SplitHints(const QString &text) {
    const qsizetype mark = text.indexOf('#');
    if (mark < 0)
        return {QString(), text.trimmed()};
    return {text.left(mark).trimmed(), text.mid(mark + 1).trimmed()};
}

int AnimationFrameCount(int stripWidth, int frameWidth) {
    if (frameWidth <= 0 || stripWidth < 0 || stripWidth % frameWidth != 0)
        return -1;
    return stripWidth / frameWidth;
}

int ScrollSteps(int contentHeight, int listHeight) {
    // Integer division drops a partial entry. For example, content 660 in a list of 400 gives (662
    // - 400) / 66 = 3 steps.
    const int steps = (contentHeight + kListTopMargin - listHeight) / kItemPitch;
    return steps < 0 ? 0 : steps;
}

int ScrolledEntries(int top, int minTop, int maxTop, int contentHeight, int listHeight) {
    if (maxTop <= minTop)
        return 0;
    const float ratio = float(top - minTop) / float(maxTop - minTop);
    // The product is truncated. For example, a thumb halfway along with 3 steps gives 1.5, which
    // becomes 1 entry.
    return int(float(ScrollSteps(contentHeight, listHeight)) * ratio);
}

bool ArrowsMayMove(int contentHeight, int listHeight) {
    // Division truncates toward zero. Content 400 in a list of 532 gives -2 + 1 < 0 (false), while
    // a list of 531 gives -1 + 1 = 0 (true).
    return (contentHeight - listHeight) / kItemPitch + 1 >= 0;
}

int TrackClickTop(int y, int thumbHeight, int minTop, int maxTop) {
    // Half the thumb's height is taken off so that it centres on y. The clamp keeps it on its
    // travel, so y = 5 with a 20-pixel thumb gives minTop.
    return minTop + Clamp(y - thumbHeight / 2, 0, maxTop - minTop);
}

double ThumbPercent(int x, int minLeft, int maxLeft) {
    if (maxLeft <= minLeft)
        return 0.0;
    return double((x - minLeft) * 100) / double(maxLeft - minLeft);
}

int ThumbLeftForPercent(double percent, int minLeft, int maxLeft) {
    const double left = double(maxLeft - minLeft) * percent * 0.01 + minLeft;
    // NaN (for example from an infinite percent times an empty travel) is caught before the clamp
    // and the int conversion, where it would be undefined.
    if (std::isnan(left))
        return minLeft;
    return int(Clamp(left, double(minLeft), double(maxLeft)));
}

int TrackPixel(float fraction, int minLeft, int trackEnd) {
    if (std::isnan(fraction))
        fraction = 0.0f;
    fraction = Clamp(fraction, 0.0f, 1.0f);
    return int(float(minLeft) + float(trackEnd - minLeft) * fraction);
}

float TrackFraction(int pixel, int minLeft, int trackEnd) {
    if (trackEnd <= minLeft)
        return 0.0f;
    // The result is not clamped: a pixel off the track gives a fraction below 0 or above 1.
    return float(pixel - minLeft) / float(trackEnd - minLeft);
}

bool PointsAcceptable(int start, int stop, int duration, int curStart, int curStop) {
    return start >= 0 && stop <= duration && stop >= start && start <= curStop && stop >= curStart;
}

} // namespace orvo
