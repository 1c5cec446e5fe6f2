#include "paint.h"
#include "windows.h"

#include <QRadialGradient>

namespace skingen {
namespace {

// A tiny landscape on a device's screen: the picture a converted clip shows.
void Scene(QPainter &p, const QRectF &screen) {
    p.save();
    p.setClipPath(Rounded(screen, 2));
    p.fillRect(screen, Vertical(screen, QColor(0x4f, 0xa3, 0xe6), QColor(0xcf, 0xe9, 0xfb)));
    const qreal w = screen.width(), h = screen.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd3, 0x5a));
    p.drawEllipse(QPointF(screen.left() + w * 0.74, screen.top() + h * 0.3), w * 0.09, w * 0.09);
    QPainterPath far;
    far.moveTo(screen.left(), screen.top() + h * 0.72);
    far.cubicTo(screen.left() + w * 0.3, screen.top() + h * 0.45, screen.left() + w * 0.55,
                screen.top() + h * 0.62, screen.right(), screen.top() + h * 0.55);
    far.lineTo(screen.bottomRight());
    far.lineTo(screen.bottomLeft());
    p.fillPath(far, QColor(0x5d, 0xa8, 0x5f));
    QPainterPath near;
    near.moveTo(screen.left(), screen.top() + h * 0.86);
    near.cubicTo(screen.left() + w * 0.4, screen.top() + h * 0.7, screen.left() + w * 0.7,
                 screen.top() + h * 0.9, screen.right(), screen.top() + h * 0.78);
    near.lineTo(screen.bottomRight());
    near.lineTo(screen.bottomLeft());
    p.fillPath(near, QColor(0x3a, 0x84, 0x46));
    // Glass: a faint reflection across the top left.
    QLinearGradient glass(screen.topLeft(), screen.center());
    glass.setColorAt(0, QColor(255, 255, 255, 70));
    glass.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(screen, glass);
    p.restore();
}

void Body(QPainter &p, const QRectF &rect, qreal radius, const QColor &top, const QColor &bottom) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(rect, radius), Vertical(rect, top, bottom));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(rect.adjusted(1, 1, -1, -1), radius - 1));
}

QImage Stage(const QString &name, const QString &subtitle) {
    QImage picture = Canvas(300, 224, Qt::black);
    QPainter p(&picture);
    Smooth(p);
    QRadialGradient light(QPointF(150, 84), 210);
    light.setColorAt(0, QColor(0x2f, 0x4c, 0x72));
    light.setColorAt(1, QColor(0x09, 0x12, 0x1e));
    p.fillRect(picture.rect(), light);
    // A soft shadow on the floor beneath the device.
    QRadialGradient floor(QPointF(0, 0), 100);
    floor.setColorAt(0, QColor(0, 0, 0, 130));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.translate(150, 168);
    p.scale(1.1, 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(floor);
    p.drawEllipse(QPointF(0, 0), 100, 100);
    p.restore();
    Text(p, QRectF(0, 176, 300, 26), Qt::AlignCenter, name, Font(22, true), Qt::white);
    Text(p, QRectF(0, 200, 300, 16), Qt::AlignCenter, subtitle, Font(11), QColor(0x9f, 0xb6, 0xcf));
    return picture;
}

QImage Phone() {
    QImage picture = Stage("3GP", "Mobile phones");
    QPainter p(&picture);
    Smooth(p);
    Body(p, QRectF(116, 22, 68, 146), 13, QColor(0x4a, 0x58, 0x6a), QColor(0x1c, 0x23, 0x2c));
    p.fillRect(QRectF(138, 29, 24, 3), QColor(0x0d, 0x12, 0x18));
    p.fillPath(Rounded(QRectF(122, 37, 56, 50), 3), QColor(0x0d, 0x12, 0x18));
    Scene(p, QRectF(125, 40, 50, 44));
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1.5));
    p.setBrush(QColor(0x2c, 0x36, 0x42));
    p.drawEllipse(QPointF(150, 100), 9, 7);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillPath(Rounded(QRectF(124 + col * 18, 114 + row * 12, 16, 9), 3),
                       QColor(0xc9, 0xd2, 0xdc));
    return picture;
}

QImage Handheld() {
    QImage picture = Stage("PSP", "Handheld game console");
    QPainter p(&picture);
    Smooth(p);
    const QRectF body(34, 60, 232, 92);
    Body(p, body, 44, QColor(0x33, 0x39, 0x42), QColor(0x0c, 0x0f, 0x13));
    p.fillPath(Rounded(QRectF(90, 68, 120, 76), 3), QColor(0x05, 0x07, 0x0a));
    Scene(p, QRectF(94, 72, 112, 68));
    // Direction pad on the left, four buttons on the right.
    p.setPen(Qt::NoPen);
    const QColor key(0x8c, 0x96, 0xa2);
    p.fillPath(Rounded(QRectF(52, 100, 24, 8), 2), key);
    p.fillPath(Rounded(QRectF(60, 92, 8, 24), 2), key);
    for (const QPointF &c :
         {QPointF(246, 96), QPointF(236, 106), QPointF(256, 106), QPointF(246, 116)}) {
        p.setBrush(key);
        p.drawEllipse(c, 4.5, 4.5);
    }
    p.setBrush(QColor(0x5d, 0x66, 0x72));
    p.drawEllipse(QPointF(64, 132), 6, 6);
    return picture;
}

QImage MusicPlayer() {
    QImage picture = Stage("iPod", "Music and video player");
    QPainter p(&picture);
    Smooth(p);
    Body(p, QRectF(110, 22, 80, 146), 12, QColor(0xfb, 0xfc, 0xfd), QColor(0xc6, 0xcd, 0xd5));
    p.fillPath(Rounded(QRectF(117, 30, 66, 52), 3), QColor(0x1a, 0x1f, 0x26));
    Scene(p, QRectF(120, 33, 60, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe3, 0xe7, 0xec));
    p.drawEllipse(QPointF(150, 124), 29, 29);
    p.setBrush(QColor(0xf8, 0xf9, 0xfa));
    p.drawEllipse(QPointF(150, 124), 10, 10);
    Text(p, QRectF(130, 97, 40, 10), Qt::AlignCenter, "MENU", Font(7, true),
         QColor(0x8a, 0x95, 0xa1));
    const QColor glyph(0x8a, 0x95, 0xa1);
    p.setBrush(glyph);
    p.drawPolygon(QPolygonF{QPointF(171, 120), QPointF(176, 124), QPointF(171, 128)});
    p.drawPolygon(QPolygonF{QPointF(129, 120), QPointF(124, 124), QPointF(129, 128)});
    p.drawRect(QRectF(146, 144, 2.5, 7));
    p.drawRect(QRectF(151.5, 144, 2.5, 7));
    return picture;
}

QImage Organiser() {
    QImage picture = Stage("PDA", "Pocket PC and Palm handhelds");
    QPainter p(&picture);
    Smooth(p);
    p.fillPath(
        Rounded(QRectF(211, 30, 5, 124), 2),
        Vertical(QRectF(211, 30, 5, 124), QColor(0xe6, 0xea, 0xee), QColor(0x8e, 0x98, 0xa4)));
    Body(p, QRectF(94, 20, 114, 150), 11, QColor(0x56, 0x63, 0x75), QColor(0x22, 0x29, 0x33));
    p.fillPath(Rounded(QRectF(102, 28, 98, 104), 3), QColor(0x0b, 0x10, 0x16));
    p.fillRect(QRectF(105, 31, 92, 9), pal::Navy);
    Text(p, QRectF(108, 31, 80, 9), Qt::AlignLeft | Qt::AlignVCenter, "Video", Font(7, true),
         Qt::white);
    Scene(p, QRectF(105, 41, 92, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa6, 0xb4));
    for (qreal x : {112.0, 130.0, 172.0, 190.0})
        p.drawEllipse(QPointF(x, 150), 5, 5);
    p.setBrush(QColor(0xc3, 0xcc, 0xd6));
    p.drawEllipse(QPointF(151, 150), 9, 9);
    return picture;
}

QImage MediaPlayer() {
    QImage picture = Stage("MP4", "Portable media players");
    QPainter p(&picture);
    Smooth(p);
    Body(p, QRectF(66, 50, 168, 104), 16, QColor(0x27, 0xa3, 0xb1), QColor(0x0f, 0x55, 0x5e));
    p.fillPath(Rounded(QRectF(78, 60, 108, 84), 3), QColor(0x06, 0x0b, 0x10));
    Scene(p, QRectF(81, 63, 102, 78));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd5, 0xf0, 0xf3));
    p.drawEllipse(QPointF(210, 94), 15, 15);
    p.setBrush(QColor(0x1b, 0x7a, 0x86));
    p.drawEllipse(QPointF(210, 94), 6, 6);
    p.setBrush(QColor(0xd5, 0xf0, 0xf3));
    p.drawEllipse(QPointF(202, 128), 4, 4);
    p.drawEllipse(QPointF(218, 128), 4, 4);
    return picture;
}

} // namespace

void DevicePictures(SkinSet &skin) {
    skin.Jpeg("3gp.jpg", Phone());
    skin.Jpeg("psp.jpg", Handheld());
    skin.Jpeg("ipod.jpg", MusicPlayer());
    skin.Jpeg("pda.jpg", Organiser());
    skin.Jpeg("mp4.jpg", MediaPlayer());
}

void SplashPicture(SkinSet &skin) {
    QImage picture = Canvas(420, 260, pal::NavyDark);
    QPainter p(&picture);
    Smooth(p);
    p.fillRect(picture.rect(), Vertical(picture.rect(), pal::Navy, pal::NavyDark));
    QRadialGradient glow(QPointF(90, 90), 220);
    glow.setColorAt(0, QColor(0x5c, 0xa7, 0xe8, 90));
    glow.setColorAt(1, QColor(0x5c, 0xa7, 0xe8, 0));
    p.fillRect(picture.rect(), glow);
    icon::Logo(p, QRectF(36, 52, 76, 76));
    Text(p, QRectF(128, 56, 280, 34), Qt::AlignLeft | Qt::AlignVCenter, "Orvo Video Converter",
         Font(22, true), Qt::white);
    Text(p, QRectF(128, 90, 280, 18), Qt::AlignLeft | Qt::AlignVCenter,
         "For 3GP phones, PSP, iPod, PDA and MP4 players", Font(11), QColor(0xb8, 0xcd, 0xe3));
    Text(p, QRectF(128, 110, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, "Version 2.0",
         Font(11, true), pal::Amber);
    // A film strip along the foot.
    const QRectF film(0, 172, 420, 44);
    p.fillRect(film, QColor(0x08, 0x10, 0x1b));
    for (int x = 6; x < 420; x += 20) {
        p.fillPath(Rounded(QRectF(x, 176, 10, 6), 1.5), QColor(0x3a, 0x4d, 0x66));
        p.fillPath(Rounded(QRectF(x, 206, 10, 6), 1.5), QColor(0x3a, 0x4d, 0x66));
    }
    for (int i = 0; i < 6; ++i) {
        const QRectF frame(8 + i * 70, 185, 62, 18);
        p.fillRect(frame, Vertical(frame, QColor(0x2c, 0x6c, 0xa8), QColor(0x1d, 0x45, 0x6f)));
    }
    Text(p, QRectF(16, 226, 388, 24), Qt::AlignLeft | Qt::AlignVCenter, "Starting...", Font(11),
         QColor(0xb8, 0xcd, 0xe3));
    skin.Jpeg("startup.jpg", picture);
}

} // namespace skingen
