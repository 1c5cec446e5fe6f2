/*
 * Builds regions from key-coloured pixels. BitmapColorRegion collects each row's runs of the key
 * colour, and LogicalShape subtracts that region from the picture's logical rectangle after
 * sampling the picture down to logical size.
 */
#include "gui/skin/colorregion.h"

#include <QList>
#include <QRect>

namespace orvo {

QRegion BitmapColorRegion(const QImage &bitmap, QRgb keyColour) {
    if (bitmap.isNull())
        return QRegion();
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    // Alpha is masked off on both sides, so a pixel matches the key whatever its alpha.
    const QRgb key = keyColour & 0x00ffffff;
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if ((line[x] & 0x00ffffff) != key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && (line[x] & 0x00ffffff) == key)
                ++x;
            // Runs come row by row, left to right and without overlap, the banded order setRects
            // expects.
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

QRegion LogicalShape(const QImage &picture) {
    if (picture.isNull())
        return QRegion();
    const QSize logical = picture.deviceIndependentSize().toSize();
    QImage sampled = picture;
    if (logical != picture.size())
        sampled = picture.scaled(logical, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QRegion(QRect(QPoint(), logical)) - BitmapColorRegion(sampled, kKeyColour);
}

} // namespace orvo
