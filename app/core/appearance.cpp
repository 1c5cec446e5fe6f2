#include "core/appearance.h"

#include <QFileInfo>

namespace orvo {

QString SkinFolderFor(const QString &lightSkin, bool dark) {
    if (!dark || !lightSkin.endsWith(QLatin1String("Skin/")))
        return lightSkin;
    const QString darkSkin = lightSkin.chopped(5) + QStringLiteral("SkinDark/");
    return QFileInfo(darkSkin + QStringLiteral("Skin.ini")).isFile() ? darkSkin : lightSkin;
}

ScaledPicture PictureForScale(const QString &skinFolder, const QString &name, qreal ratio) {
    // A set drawn larger than the screen needs is reduced by the painter,
    // which stays sharp; a smaller one enlarged blurs.
    struct Set {
        qreal scale;
        const char *folder;
    };
    static const Set kSets[] = {{1.5, "x1.5/"}, {2, "x2/"}};
    if (ratio <= 1.01)
        return {skinFolder + name, 1};
    for (const Set &set : kSets) {
        if (ratio > set.scale + 0.01)
            continue;
        const QString path = skinFolder + QLatin1String(set.folder) + name;
        if (QFileInfo(path).isFile())
            return {path, set.scale};
    }
    const QString largest = skinFolder + QStringLiteral("x2/") + name;
    if (QFileInfo(largest).isFile())
        return {largest, 2};
    return {skinFolder + name, 1};
}

} // namespace orvo
