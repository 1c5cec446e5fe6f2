/*
 * Builds pictures at a scale whose device pixel ratio lets a painter draw in the 1x skin's logical
 * pixels, and turns painted parts into opaque pictures cut by the key colour. KeyCut and
 * RoundedMask both go through AtScale. AtScale draws the part at the wanted scale and, at any
 * scale other than 1, draws it again at 1x so that KeepCutOuts can copy that picture's
 * key-coloured pixels onto the scaled one. Scaled is the one rounding rule for sizes and cut
 * places.
 */
#include "canvas.h"

#include "paint.h"

#include <cmath>

namespace skingen {

int Scaled(int length, qreal scale) {
    // Adding a half before flooring rounds halves up: 11 at 1.5 is 16.5, which becomes 17.
    return int(std::floor(length * scale + 0.5));
}

QRect Scaled(const QRect &rect, qreal scale) {
    return QRect(Scaled(rect.x(), scale), Scaled(rect.y(), scale), Scaled(rect.width(), scale),
                 Scaled(rect.height(), scale));
}

QImage Canvas(int width, int height, qreal scale) {
    return Canvas(width, height, scale, Qt::transparent);
}

QImage Canvas(int width, int height, qreal scale, const QColor &fill) {
    QImage image(Scaled(width, scale), Scaled(height, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    // With the ratio set, a painter on the image takes logical coordinates, and the image reports
    // its logical size.
    image.setDevicePixelRatio(scale);
    return image;
}

QImage Blank(const QImage &like) {
    QImage image(like.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(like.devicePixelRatio());
    return image;
}

QRectF Area(const QImage &picture) {
    return QRectF(QPointF(0, 0), picture.deviceIndependentSize());
}

QImage Cut(const QImage &picture, const QRect &place) {
    const qreal scale = picture.devicePixelRatio();
    // The logical place becomes device pixels at the picture's own scale, and the part is given
    // the same ratio so it stays logical.
    QImage part = picture.copy(Scaled(place, scale));
    part.setDevicePixelRatio(scale);
    return part;
}

namespace {

// Every pixel whose centre lies in a key-coloured pixel of the 1x picture
// becomes the key colour too.
void KeepCutOuts(QImage &scaled, const QImage &oneX) {
    const QRgb key = colours::Key.rgb();
    for (int y = 0; y < scaled.height(); ++y) {
        // Each scaled row reads the 1x row under its centre: at 2x, rows 0 and 1 give 0.25 and
        // 0.75, so both read 1x row 0, and row 2 reads row 1.
        const int y1 = int((y + 0.5) * oneX.height() / scaled.height());
        const auto *in = reinterpret_cast<const QRgb *>(oneX.constScanLine(y1));
        auto *out = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x)
            if (in[int((x + 0.5) * oneX.width() / scaled.width())] == key)
                out[x] = key;
    }
}

QImage CutByAlpha(const QImage &argb, const QColor &backdrop) {
    // Straight rather than premultiplied alpha lets each colour channel be blended with the
    // backdrop by its own alpha.
    const QImage source = argb.convertToFormat(QImage::Format_ARGB32);
    QImage cut(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(cut.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 128) {
                out[x] = colours::Key.rgb();
                continue;
            }
            // Rounded blend over the backdrop: alpha 200, red 255 over red 0 gives (51000 + 127) /
            // 255 = 200.
            const auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
            out[x] = qRgb(mix(qRed(in[x]), backdrop.red()), mix(qGreen(in[x]), backdrop.green()),
                          mix(qBlue(in[x]), backdrop.blue()));
        }
    }
    cut.setDevicePixelRatio(argb.devicePixelRatio());
    return cut;
}

// Draws a cut-out picture at a scale, keeping the 1x picture's cut-outs.
QImage AtScale(qreal scale, const std::function<QImage(qreal)> &draw) {
    QImage picture = draw(scale);
    if (scale != 1)
        KeepCutOuts(picture, draw(1));
    return picture;
}

} // namespace

QImage KeyCut(const QSize &size, qreal scale, const QColor &backdrop, const Drawing &draw) {
    return AtScale(scale, [&](qreal s) {
        QImage picture = Canvas(size.width(), size.height(), s);
        QPainter p(&picture);
        Smooth(p);
        draw(p);
        p.end();
        return CutByAlpha(picture, backdrop);
    });
}

QImage RoundedMask(int width, int height, qreal radius, qreal scale) {
    return AtScale(scale, [&](qreal s) {
        // Filled with the key colour, then made RGB32, so every pixel ends either black or exactly
        // the key.
        QImage mask = Canvas(width, height, s, colours::Key).convertToFormat(QImage::Format_RGB32);
        QPainter p(&mask);
        // Hard edges: a pixel belongs to the window when its centre does.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(Rounded(QRectF(0, 0, width, height), radius), Qt::black);
        return mask;
    });
}

} // namespace skingen
