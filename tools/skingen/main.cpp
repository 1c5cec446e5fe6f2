// Draws the default skin into a folder: every picture of the four windows,
// the companions, the device pictures and the splash, then "Skin.ini".
// Usage: skingen <folder>
#include "paint.h"
#include "skinset.h"
#include "windows.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv) {
    // Drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <folder>\n");
        return 2;
    }
    if (!skingen::LoadFonts()) {
        std::fprintf(stderr, "skingen: the DejaVu fonts are missing (fonts-dejavu-core)\n");
        return 1;
    }
    skingen::SkinSet skin(QString::fromLocal8Bit(argv[1]));
    skingen::MainWindowSkin(skin);
    skingen::ProgressWindowSkin(skin);
    skingen::ProfileWindowSkin(skin);
    skingen::AboutWindowSkin(skin);
    skingen::DevicePictures(skin);
    skingen::SplashPicture(skin);
    return skin.Finish() ? 0 : 1;
}
