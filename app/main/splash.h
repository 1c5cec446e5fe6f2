#pragma once
// The start-up picture: "startup.jpg" of the skin folder, its captions
// drawn in the program's language, fades in at the centre of the screen
// while the program loads and fades out before the main window is used.
// Without a readable picture there is no splash.
#include "gui/tform.h"

namespace orvo {

class TImage;

class TStartUp : public TForm {
    Q_OBJECT
public:
    explicit TStartUp(QWidget *parent = nullptr);

    TImage *image() const { return m_image; }
    bool shown() const { return m_shown; }
    // Opacity as 0 (invisible) to 255 (opaque).
    int opacity() const { return m_opacity; }
    void setOpacity(int opacity);

private:
    friend void FadeInSplash(TStartUp *splash, const QString &skinFolder);
    TImage *m_image;
    bool m_shown = false;
    int m_opacity = 0;
};

// The skin's "startup.jpg".
QString SplashPath(const QString &skinFolder);

// Both block the window thread while they run (about 0.5 s each).
void FadeInSplash(TStartUp *splash, const QString &skinFolder);
void FadeOutSplash(TStartUp *splash);

} // namespace orvo
