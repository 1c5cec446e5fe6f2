#pragma once
// The four skinned windows of the default skin: their pictures and sections.
#include "skinset.h"

namespace skingen {

void MainWindowSkin(SkinSet &skin);
void ProgressWindowSkin(SkinSet &skin);
void ProfileWindowSkin(SkinSet &skin);
void AboutWindowSkin(SkinSet &skin);

// The device pictures, one for each device family (sized for the preview
// panel), and the splash.
void DevicePictures(SkinSet &skin);
void SplashPicture(SkinSet &skin);

} // namespace skingen
