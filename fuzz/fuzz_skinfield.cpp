// Skin entries and mask bitmaps from arbitrary bytes: the first byte picks
// the field number (out-of-range ones included), the rest is the entry; the
// same bytes also make a small mask bitmap.
#include "gui/skin/skinfield.h"

#include <QImage>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const int n = int(data[0] % 18) - 1; // -1 .. 16
    const QString entry =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    GetSkinField(entry, n);
    SkinFieldInteger(entry, n);
    SkinFieldFlag(entry, n);

    if (size >= 2) {
        // Pixels of 1 to 16 columns, a byte each in a palette of the key
        // colour and a few others.
        const int width = data[1] % 16 + 1;
        const int height = int((size - 2) / width);
        if (height > 0) {
            QImage mask(width, height, QImage::Format_RGB32);
            static const QRgb palette[4] = {qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(255, 255, 255),
                                            qRgb(254, 0, 255)};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    mask.setPixel(x, y, palette[data[2 + y * width + x] % 4]);
            SkinMaskRegion(mask);
        }
    }
    return 0;
}
