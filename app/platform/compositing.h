#pragma once
// Whether the display blends translucent windows with what lies beneath.

namespace orvo {

// On X11 only while a compositing manager owns the _NET_WM_CM_Sn selection
// of a screen; other platforms always blend.
bool TranslucencyBlended();

} // namespace orvo
