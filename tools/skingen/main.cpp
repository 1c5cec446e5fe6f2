// Draws the default skins: the light one into a folder and the one for dark
// desktops into another. Each holds every picture of the four windows, the
// companions, the device pictures and the splash with its "Skin.ini", and
// the same pictures drawn at 1.5 and 2 times the size in x1.5/ and x2/.
// With --icons, draws the program's icon into <folder>/hicolor/<n>x<n>/apps/
// at the sizes a desktop theme asks for.
// Usage: skingen <folder> <dark folder> | skingen --icons <folder> <name>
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
        QImage image = skingen::Canvas(size, size, 1);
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

// The scaled sets first and the light skin last, so that the light skin's
// "Skin.ini", the build's mark of a complete run, is written last of all.
bool DrawSkins(const QString &light, const QString &dark) {
    const struct {
        qreal scale;
        const char *folder;
    } scales[] = {{2, "/x2"}, {1.5, "/x1.5"}, {1, ""}};
    for (const auto &[palette, folder] :
         {std::pair{&skingen::DarkPalette(), dark}, std::pair{&skingen::LightPalette(), light}})
        for (const auto &scale : scales) {
            skingen::SkinSet skin(folder + QLatin1String(scale.folder), {*palette, scale.scale});
            skingen::MainWindowSkin(skin);
            skingen::ProgressWindowSkin(skin);
            skingen::ProfileWindowSkin(skin);
            skingen::AboutWindowSkin(skin);
            skingen::DevicePictures(skin);
            skingen::SplashPicture(skin);
            if (!skin.Finish())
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
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: skingen <folder> <dark folder> | skingen --icons <folder> <name>\n");
        return 2;
    }
    if (!skingen::LoadFonts()) {
        std::fprintf(stderr, "skingen: the DejaVu fonts are missing (fonts-dejavu-core)\n");
        return 1;
    }
    return DrawSkins(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
