#pragma once
// Windows cut to a shape drawn at the screen's scale. At a ratio of 1 that
// is the toolkit's widget mask. A shape drawn for a larger screen scale
// has pixels finer than the logical ones: the widget mask then takes the
// logical pixels (the pixel nearest each one's centre), and the native
// window is shaped in the screen's own pixels to the shape as drawn, now
// if it exists and again each time it is shown (the toolkit puts its
// logical mask back when it creates the window). GUI thread.
#include <QtGlobal>

class QImage;
class QRegion;
class QWidget;

namespace orvo {

// The shape in logical pixels and, at a ratio other than 1, in the
// screen's pixels.
void SetWindowShape(QWidget &window, const QRegion &logical, const QRegion &pixels, qreal ratio);
// A skin's mask picture (skin/skinfield.h: the pixels that are not the key
// colour), drawn at the ratio it carries.
void SetWindowMask(QWidget &window, const QImage &mask);

} // namespace orvo
