#pragma once
// A window's shape in the screen's own pixels. A skinned window drawn at a
// screen scale above 1 has a mask finer than its logical pixels, which the
// toolkit's masks (in logical pixels) cannot express: this sets the
// window's X11 bounding shape to it directly. GUI thread.
#include <QRegion>

class QWindow;

namespace orvo {

// Shapes the created native window to region (its own device pixels).
// False where there is no X11 window or no SHAPE extension; the window then
// keeps whatever shape it had.
bool SetNativeShape(QWindow &window, const QRegion &region);

} // namespace orvo
