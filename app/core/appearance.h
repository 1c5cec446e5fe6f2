#pragma once
// Which skin pictures suit the desktop: the dark skin (SkinDark/, beside
// Skin/) when the desktop prefers dark, and within a skin the pictures drawn
// for the screen's scale (x1.5/, x2/ of the skin folder). Plain path rules,
// any thread; a set that is missing falls back to the light or 1x one.
#include <QString>

namespace orvo {

// The skin folder (ending in "/") for the preference: lightSkin itself, or
// its dark sibling when dark is wanted and that one has a "Skin.ini".
QString SkinFolderFor(const QString &lightSkin, bool dark);

// A picture of a skin drawn for a device pixel ratio.
struct ScaledPicture {
    QString path;
    qreal scale = 1;
};

// The file of skinFolder + name drawn nearest above the ratio (1.5 for 1.25
// to 1.5, 2 above), or the 1x file itself when the ratio is 1 or that set
// lacks the picture.
ScaledPicture PictureForScale(const QString &skinFolder, const QString &name, qreal ratio);

} // namespace orvo
