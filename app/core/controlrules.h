#pragma once
// Arithmetic of the skinned controls, kept free of widgets so that it can be
// checked on its own: how frame strips are cut, how hints split, how the
// clip list maps its thumb to scrolled entries, how the time-line maps
// pixels to percentages and fractions, and which clip ranges are accepted.
// Every division by a span that a skin may leave empty is guarded here.
#include <QString>

namespace orvo {

// Frame positions in a button strip: normal first, then hover, down and
// disabled, each only when present. An absent state is -1 (it shows the
// normal frame).
struct StripLayout {
    int count = 1;
    int hover = -1;
    int down = -1;
    int disabled = -1;
};
StripLayout CutStrip(bool hasHover, bool hasDown, bool hasDisabled);

// Hints of a check button: before the first "#" (unchecked) and after it
// (checked), trimmed. Without "#" the unchecked hint is empty.
struct ButtonHints {
    QString unchecked;
    QString checked;
};
ButtonHints SplitHints(const QString &text);

// Frames of an animation strip cut at the button's width, or -1 when the
// strip is not a whole multiple of that width (or the width is not positive).
int AnimationFrameCount(int stripWidth, int frameWidth);

// Clip list: every entry takes this much height (64 plus a 2-pixel gap).
constexpr int kItemPitch = 66;
constexpr int kListTopMargin = 2;

// Entries that can be scrolled out at the top (never negative).
int ScrollSteps(int contentHeight, int listHeight);
// Entries scrolled out for a thumb at `top` of its travel [minTop, maxTop].
// A travel of zero or less keeps the list at its top.
int ScrolledEntries(int top, int minTop, int maxTop, int contentHeight, int listHeight);
// The arrows work unless the content is two pitches or more shorter than
// the list; they may move the thumb even when nothing can scroll.
bool ArrowsMayMove(int contentHeight, int listHeight);
// Thumb top after a press on the track at y: the thumb centres there.
int TrackClickTop(int y, int thumbHeight, int minTop, int maxTop);

// Time-line: percentage of a thumb at left x over [minLeft, maxLeft]; 0
// when there is no travel.
double ThumbPercent(int x, int minLeft, int maxLeft);
// Thumb left for a percentage, kept on the travel (not a number gives the
// minimum), so that no percentage can overflow the conversion.
int ThumbLeftForPercent(double percent, int minLeft, int maxLeft);
// Pixel on the marker track [minLeft, trackEnd] for a fraction; a fraction
// that is not a number counts as 0 and others are limited to [0, 1].
int TrackPixel(float fraction, int minLeft, int trackEnd);
// Fraction of a pixel on the marker track; 0 when the track is empty.
float TrackFraction(int pixel, int minLeft, int trackEnd);

// Whether a clip of `duration` seconds with points [curStart, curStop]
// accepts the new points [start, stop].
bool PointsAcceptable(int start, int stop, int duration, int curStart, int curStop);

} // namespace orvo
