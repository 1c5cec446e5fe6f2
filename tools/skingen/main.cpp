// Draws the default skin into a folder: every picture of the four windows,
// the companions, the device pictures and the splash, then "Skin.ini".
// With --icons, draws the program's icon into <folder>/hicolor/<n>x<n>/apps/
// at the sizes a desktop theme asks for.
// Usage: skingen <folder> | skingen --icons <folder> <name>
#include "paint.h"
#include "skinset.h"
#include "windows.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool DrawIcons(const QString &folder, const QString &name) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QString("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        QImage image = skingen::Canvas(size, size);
        QPainter painter(&image);
        skingen::Smooth(painter);
        // A small margin, as the theme's other icons keep.
        const qreal margin = size <= 16 ? 0.5 : size / 16.0;
        skingen::icon::Logo(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
        painter.end();
        if (!QDir().mkpath(dir) || !image.save(dir + '/' + name + ".png"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--icons")
        return DrawIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <folder> | skingen --icons <folder> <name>\n");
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
