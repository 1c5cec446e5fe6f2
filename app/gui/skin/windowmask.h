#pragma once
// A window cut to a skin's mask picture (skin/skinfield.h: the pixels that
// are not the key colour). At a ratio of 1 that is the toolkit's widget
// mask. A mask drawn for a larger screen scale carries that ratio: the
// widget mask then takes its logical pixels (the pixel nearest each one's
// centre), and the native window is shaped in the screen's own pixels to
// the mask as drawn, now if it exists and again each time it is shown (the
// toolkit puts its logical mask back when it creates the window). GUI thread.
class QImage;
class QWidget;

namespace orvo {

void SetWindowMask(QWidget &window, const QImage &mask);

} // namespace orvo
