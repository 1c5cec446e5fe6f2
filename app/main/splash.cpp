#include "main/splash.h"

#include "gui/controls/timage.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>

namespace orvo {

QString SplashPath(const QString &skinFolder) {
    return skinFolder + "startup.jpg";
}

TStartUp::TStartUp(QWidget *parent) : TForm(parent), m_image(own(new TImage(this))) {
    setObjectName("StartUp");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::SplashScreen);
    m_image->setObjectName("Image");
    m_image->move(0, 0);
    setWindowOpacity(0.0);
}

void TStartUp::setOpacity(int opacity) {
    m_opacity = opacity;
    setWindowOpacity(opacity / 255.0);
}

void FadeInSplash(TStartUp *splash, const QString &skinFolder) {
    // A missing or undecodable picture means no splash, and no time lost.
    const QString path = SplashPath(skinFolder);
    splash->m_shown = QFileInfo(path).isFile() && splash->m_image->loadPicture(path);
    if (!splash->m_shown)
        return;
    const QSize size = splash->m_image->picture().deviceIndependentSize().toSize();
    splash->m_image->resize(size);
    splash->resize(size);
    splash->centreOnScreen();
    splash->show();
    splash->repaint();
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
    for (int opacity = 250; opacity >= 0; opacity -= 5) {
        splash->setOpacity(opacity);
        QThread::msleep(10);
    }
}

} // namespace orvo
