/*
 * Builds the splash form and fades it in and out by changing the window opacity in small steps,
 * pausing on the calling thread. FadeInSplash loads the captioned skin picture, fits and centres
 * the form to it and records whether it was shown. FadeOutSplash does nothing unless it was.
 */
#include "main/splash.h"

#include "gui/controls/timage.h"
#include "gui/skin/captions.h"

#include <QApplication>
#include <QThread>

namespace orvo {

namespace {

const QString kSplashFile = QStringLiteral("startup.jpg");

} // namespace

QString SplashPath(const QString &skinFolder) {
    return skinFolder + kSplashFile;
}

TStartUp::TStartUp(QWidget *parent) : TForm(parent), m_image(own(new TImage(this))) {
    setObjectName("StartUp");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::SplashScreen);
    m_image->setObjectName("Image");
    m_image->move(0, 0);
    // The form starts transparent so that the fade-in starts from nothing.
    setWindowOpacity(0.0);
}

void TStartUp::setOpacity(int opacity) {
    m_opacity = opacity;
    // Maps 0..255 onto Qt's 0.0..1.0, so 128 gives about 0.5.
    setWindowOpacity(opacity / 255.0);
}

void FadeInSplash(TStartUp *splash, const QString &skinFolder) {
    // A missing or undecodable picture means no splash, and no time lost.
    // The skin is not applied yet: the splash draws its captions itself.
    splash->m_image->setPicture(QPixmap::fromImage(CaptionedSkinPicture(
        skinFolder, kSplashPicture, kSplashFile, qGuiApp->devicePixelRatio())));
    splash->m_shown = !splash->m_image->picture().isNull();
    if (!splash->m_shown)
        return;
    // The device-independent size keeps a high-DPI picture from showing at its pixel size.
    const QSize size = splash->m_image->picture().deviceIndependentSize().toSize();
    splash->m_image->resize(size);
    splash->resize(size);
    splash->centreOnScreen();
    splash->show();
    splash->repaint();
    // There are 25 steps of 20 ms, and events are processed so each opacity gets painted; the
    // final step to 255 makes the form opaque.
    for (int opacity = 10; opacity <= 250; opacity += 10) {
        splash->setOpacity(opacity);
        QThread::msleep(20);
        QApplication::processEvents();
    }
    splash->setOpacity(255);
}

void FadeOutSplash(TStartUp *splash) {
    if (!splash->shown())
        return;
    // It reaches 0, fully transparent, after 51 steps of 10 ms.
    for (int opacity = 250; opacity >= 0; opacity -= 5) {
        splash->setOpacity(opacity);
        QThread::msleep(10);
    }
}

} // namespace orvo
