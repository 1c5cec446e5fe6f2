#pragma once
// The parts every skinned form makes for itself: the background picture
// and named image buttons, owned by the form in creation order so that the
// skin loader finds them under their names.
#include "gui/tform.h"

namespace orvo {

class TDynamicImageButton;
class TImage;

// "Img_Background" at (0, 0), behind everything, disabled so that presses
// on it reach the form's drag handlers.
TImage *CreateBackground(TForm &form);
TDynamicImageButton *CreateButton(TForm &form, const char *name);

} // namespace orvo
