/*
 * Draws the skin's device pictures and its splash screen in the palette and scale of the skin
 * being built, and hands each finished picture to SkinSet::Jpeg under its file name. Every device
 * picture starts from Stage, which paints a lit backdrop, a floor shadow, the family's name and a
 * caption. The device's own function then draws its hardware on top, at fixed logical coordinates
 * in a 300 by 224 picture. Text meant for the user's language is not painted: it goes to
 * SkinSet::PictureCaption with a box, a font and a colour. Scene, Body, PlayBadge and SeekBar are
 * shared by several devices.
 */
#include "paint.h"
#include "windows.h"

#include <QRadialGradient>

namespace skingen {
namespace {

// The windows of "Captions.txt" for pictures that no section of the skin
// names; each caption's control is its picture's file name.
const QString kDevices = QStringLiteral("Devices");
// The splash picture's captions are filed under this window; the device pictures' captions go
// under kDevices.
const QString kStartUp = QStringLiteral("StartUp");

// A tiny landscape on a device's screen: the picture a converted clip shows.
void Scene(QPainter &p, const QRectF &screen, qreal radius = 2) {
    // save and restore bracket the clip path, so the rounded clip does not leak into the caller's
    // later drawing. Everything up to the restore is cut to the screen's rounded corners.
    p.save();
    p.setClipPath(Rounded(screen, radius));
    p.fillRect(screen, Vertical(screen, QColor(0x4f, 0xa3, 0xe6), QColor(0xcf, 0xe9, 0xfb)));
    // Every position is a fraction of the screen's width or height, so one scene fits every
    // screen. For a 50 by 44 screen, the sun sits 37 across and 13.2 down, with a radius of 4.5.
    // Both radii come from w, so the sun stays round on any aspect.
    const qreal w = screen.width(), h = screen.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd3, 0x5a));
    p.drawEllipse(QPointF(screen.left() + w * 0.74, screen.top() + h * 0.3), w * 0.09, w * 0.09);
    // Each hill is a curve from left to right, closed down the right edge and back along the
    // bottom, then filled as one shape. The near hill is filled after the far one, so it overlaps
    // it.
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

// Fills the rounded case with a top-to-bottom gradient, then strokes a faint white line one unit
// inside it as a highlight. The inner radius is one less than the outer, which keeps the two
// outlines parallel.
void Body(QPainter &p, const QRectF &rect, qreal radius, const QColor &top, const QColor &bottom) {
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(rect, radius), Vertical(rect, top, bottom));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(rect.adjusted(1, 1, -1, -1), radius - 1));
}

// A family's name: a product's is drawn into the picture, a word is a
// caption the program draws in the user's language.
enum class Name { Product, Word };

// The stage a device stands on, the family's name beneath it and, under the
// name, a caption saying what the family is for.
QImage Stage(SkinSet &skin, const QString &file, const char *name, Name kind,
             const char *subtitle) {
    // Every device picture has this logical size, and the device functions' coordinates assume it.
    const Variant &v = skin.variant();
    QImage picture = Canvas(300, 224, v.scale, Qt::black);
    QPainter p(&picture);
    Smooth(p);
    // The light is centred at (150, 84), above where the devices stand, and fades to the dark
    // colour over 210 units. The corners therefore come out darkest.
    QRadialGradient light(QPointF(150, 84), 210);
    light.setColorAt(0, v.pal.stageLight);
    light.setColorAt(1, v.pal.stageDark);
    p.fillRect(Area(picture), light);
    // A soft shadow on the floor beneath the device.
    QRadialGradient floor(QPointF(0, 0), 100);
    floor.setColorAt(0, QColor(0, 0, 0, 130));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    // The circle of radius 100 is squashed by the scale to 220 by 24 units around (150, 168), just
    // under the devices. The restore undoes the transform before the text is placed.
    p.translate(150, 168);
    p.scale(1.1, 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(floor);
    p.drawEllipse(QPointF(0, 0), 100, 100);
    p.restore();
    // The name's box runs from 176 to 202 and the subtitle's from 200 to 216. The same box serves
    // whether the name is painted or handed to PictureCaption, so it lands in the same place
    // either way.
    const LabelPlace title{QRect(0, 176, 300, 26), Qt::AlignCenter, Font(22, true)};
    // A word is handed to PictureCaption to be drawn in the user's language. A product name is
    // painted straight into the picture.
    if (kind == Name::Word)
        skin.PictureCaption(kDevices, file, QString::fromUtf8(name), title, Qt::white);
    else
        Text(p, title.box, title.align, QString::fromUtf8(name), title.font, Qt::white);
    // The subtitle is always a caption, drawn in the palette's note colour so that it follows the
    // skin.
    skin.PictureCaption(kDevices, file, QString::fromUtf8(subtitle),
                        {QRect(0, 200, 300, 16), Qt::AlignCenter, Font(11)}, v.pal.stageNote);
    return picture;
}

QImage Phone(SkinSet &skin, const QString &file) {
    // Stage runs first, so the device draws over the backdrop. This painter opens only after
    // Stage's painter has been destroyed on return, because a paint device takes one active
    // painter at a time.
    QImage picture =
        Stage(skin, file, "3GP", Name::Product, QT_TRANSLATE_NOOP("Skin", "Mobile phones"));
    QPainter p(&picture);
    Smooth(p);
    // The screen is built in three steps: the case, a dark bezel of 56 by 50, then the scene inset
    // 3 units on every side, so 3 units of bezel show around it.
    Body(p, QRectF(116, 22, 68, 146), 13, QColor(0x4a, 0x58, 0x6a), QColor(0x1c, 0x23, 0x2c));
    p.fillRect(QRectF(138, 29, 24, 3), QColor(0x0d, 0x12, 0x18));
    p.fillPath(Rounded(QRectF(122, 37, 56, 50), 3), QColor(0x0d, 0x12, 0x18));
    Scene(p, QRectF(125, 40, 50, 44));
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1.5));
    p.setBrush(QColor(0x2c, 0x36, 0x42));
    p.drawEllipse(QPointF(150, 100), 9, 7);
    // A 3 by 4 keypad: keys of 16 by 9 on an 18 by 12 pitch. The last column ends at 124 + 36 + 16
    // = 176 and the last row at 114 + 36 + 9 = 159.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillPath(Rounded(QRectF(124 + col * 18, 114 + row * 12, 16, 9), 3),
                       QColor(0xc9, 0xd2, 0xdc));
    return picture;
}

QImage Handheld(SkinSet &skin, const QString &file) {
    QImage picture =
        Stage(skin, file, "PSP", Name::Product, QT_TRANSLATE_NOOP("Skin", "Handheld game console"));
    QPainter p(&picture);
    Smooth(p);
    const QRectF body(34, 60, 232, 92);
    // A radius of 44 is close to half the 92-unit height, which rounds the ends almost to
    // semicircles.
    Body(p, body, 44, QColor(0x33, 0x39, 0x42), QColor(0x0c, 0x0f, 0x13));
    p.fillPath(Rounded(QRectF(90, 68, 120, 76), 3), QColor(0x05, 0x07, 0x0a));
    Scene(p, QRectF(94, 72, 112, 68));
    // Direction pad on the left, four buttons on the right.
    p.setPen(Qt::NoPen);
    const QColor key(0x8c, 0x96, 0xa2);
    // The pad is two bars of 24 by 8 crossing at (64, 104).
    p.fillPath(Rounded(QRectF(52, 100, 24, 8), 2), key);
    p.fillPath(Rounded(QRectF(60, 92, 8, 24), 2), key);
    // The four buttons form a diamond around (246, 106), each 10 units from the centre.
    for (const QPointF &c :
         {QPointF(246, 96), QPointF(236, 106), QPointF(256, 106), QPointF(246, 116)}) {
        p.setBrush(key);
        p.drawEllipse(c, 4.5, 4.5);
    }
    p.setBrush(QColor(0x5d, 0x66, 0x72));
    p.drawEllipse(QPointF(64, 132), 6, 6);
    return picture;
}

QImage MusicPlayer(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, "iPod", Name::Product,
                           QT_TRANSLATE_NOOP("Skin", "Music and video player"));
    QPainter p(&picture);
    Smooth(p);
    Body(p, QRectF(110, 22, 80, 146), 12, QColor(0xfb, 0xfc, 0xfd), QColor(0xc6, 0xcd, 0xd5));
    p.fillPath(Rounded(QRectF(117, 30, 66, 52), 3), QColor(0x1a, 0x1f, 0x26));
    Scene(p, QRectF(120, 33, 60, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe3, 0xe7, 0xec));
    // A wheel of radius 29 with a centre button of radius 10. Its label, its arrows and its bars
    // sit on the wheel's top, sides and bottom inside the 29-unit edge.
    p.drawEllipse(QPointF(150, 124), 29, 29);
    p.setBrush(QColor(0xf8, 0xf9, 0xfa));
    p.drawEllipse(QPointF(150, 124), 10, 10);
    Text(p, QRectF(130, 97, 40, 10), Qt::AlignCenter, "MENU", Font(7, true),
         QColor(0x8a, 0x95, 0xa1));
    const QColor glyph(0x8a, 0x95, 0xa1);
    p.setBrush(glyph);
    // The side triangles point outward from the wheel; the two thin bars below form the pause
    // mark.
    p.drawPolygon(QPolygonF{QPointF(171, 120), QPointF(176, 124), QPointF(171, 128)});
    p.drawPolygon(QPolygonF{QPointF(129, 120), QPointF(124, 124), QPointF(129, 128)});
    p.drawRect(QRectF(146, 144, 2.5, 7));
    p.drawRect(QRectF(151.5, 144, 2.5, 7));
    return picture;
}

QImage Organiser(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, "PDA", Name::Product,
                           QT_TRANSLATE_NOOP("Skin", "Pocket PC and Palm handhelds"));
    QPainter p(&picture);
    Smooth(p);
    p.fillPath(
        Rounded(QRectF(211, 30, 5, 124), 2),
        Vertical(QRectF(211, 30, 5, 124), QColor(0xe6, 0xea, 0xee), QColor(0x8e, 0x98, 0xa4)));
    Body(p, QRectF(94, 20, 114, 150), 11, QColor(0x56, 0x63, 0x75), QColor(0x22, 0x29, 0x33));
    p.fillPath(Rounded(QRectF(102, 28, 98, 104), 3), QColor(0x0b, 0x10, 0x16));
    // A title bar across the top of the screen, whose word goes to PictureCaption for translation.
    // The scene fills the rest of the screen from y 41 down.
    p.fillRect(QRectF(105, 31, 92, 9), colours::Navy);
    skin.PictureCaption(kDevices, file, QT_TRANSLATE_NOOP("Skin", "Video"),
                        {QRect(108, 31, 80, 9), Qt::AlignLeft | Qt::AlignVCenter, Font(7, true)},
                        Qt::white);
    Scene(p, QRectF(105, 41, 92, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa6, 0xb4));
    for (qreal x : {112.0, 130.0, 172.0, 190.0})
        p.drawEllipse(QPointF(x, 150), 5, 5);
    p.setBrush(QColor(0xc3, 0xcc, 0xd6));
    // Four small keys along y 150 flank a larger centre key.
    p.drawEllipse(QPointF(151, 150), 9, 9);
    return picture;
}

QImage MediaPlayer(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, "MP4", Name::Product,
                           QT_TRANSLATE_NOOP("Skin", "Portable media players"));
    QPainter p(&picture);
    Smooth(p);
    Body(p, QRectF(66, 50, 168, 104), 16, QColor(0x27, 0xa3, 0xb1), QColor(0x0f, 0x55, 0x5e));
    p.fillPath(Rounded(QRectF(78, 60, 108, 84), 3), QColor(0x06, 0x0b, 0x10));
    Scene(p, QRectF(81, 63, 102, 78));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd5, 0xf0, 0xf3));
    // A round pad of radius 15 with a dark centre sits right of the screen, with two small keys
    // below it.
    p.drawEllipse(QPointF(210, 94), 15, 15);
    p.setBrush(QColor(0x1b, 0x7a, 0x86));
    p.drawEllipse(QPointF(210, 94), 6, 6);
    p.setBrush(QColor(0xd5, 0xf0, 0xf3));
    p.drawEllipse(QPointF(202, 128), 4, 4);
    p.drawEllipse(QPointF(218, 128), 4, 4);
    return picture;
}

// The round play button a player lays over a paused clip.
void PlayBadge(QPainter &p, const QPointF &centre, qreal radius, const QColor &fill) {
    // The triangle's square box is 1.24 radii wide, centred on the disc, then shifted right by
    // 0.08 of the radius so that the triangle sits visually centred. For radius 13, the box is
    // 16.12 wide and shifts by 1.04.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    const QRectF box(centre.x() - radius * 0.62, centre.y() - radius * 0.62, radius * 1.24,
                     radius * 1.24);
    icon::Play(p, box.translated(radius * 0.08, 0), Qt::white);
}

// A player's seek bar: the track, the part played and the knob.
void SeekBar(QPainter &p, const QRectF &track, qreal played) {
    // played is the fraction of the track that is done, from 0 to 1. For a 52-unit track at 0.4,
    // the white part is 20.8 long, and the knob, whose radius is 1.4 track heights (2.8 for a
    // height of 2), sits at its end.
    p.setPen(Qt::NoPen);
    p.fillPath(Rounded(track, track.height() / 2), QColor(255, 255, 255, 90));
    const QRectF done(track.topLeft(), QSizeF(track.width() * played, track.height()));
    p.fillPath(Rounded(done, track.height() / 2), Qt::white);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(done.right(), done.center().y()), track.height() * 1.4,
                  track.height() * 1.4);
}

// A current phone drawn upright with its bottom centre at the origin: a thin
// metal rim, glass almost to the edge and a camera cut into the top.
void PhoneFront(QPainter &p, const QRectF &body, const QColor &top, const QColor &bottom) {
    // Every size follows the body width. For the 73-wide phone, the corner radius is 13.87. The
    // rim is 1.5 in and the screen 3.5 in, and each inner radius is reduced by its inset so that
    // the curves stay concentric.
    const qreal radius = body.width() * 0.19;
    Body(p, body, radius, top, bottom);
    p.fillPath(Rounded(body.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5),
               QColor(0x04, 0x06, 0x09));
    const QRectF screen = body.adjusted(3.5, 3.5, -3.5, -3.5);
    Scene(p, screen, radius - 3.5);
    // The camera pill is 0.24 of the width long and 0.07 high, set 0.6 of its height below the
    // screen's top. For a width of 73, it measures 17.52 by 5.11.
    const qreal pill = body.width() * 0.24, high = body.width() * 0.07;
    p.fillPath(Rounded(QRectF(body.center().x() - pill / 2, screen.top() + high * 0.6, pill, high),
                       high / 2),
               QColor(0x02, 0x03, 0x04));
}

QImage Smartphone(SkinSet &skin, const QString &file) {
    QImage picture =
        Stage(skin, file, "HEVC", Name::Product, QT_TRANSLATE_NOOP("Skin", "Newer phones"));
    QPainter p(&picture);
    Smooth(p);
    // The 73-wide body is centred on x 150: 113.5 + 36.5.
    const QRectF body(113.5, 14, 73, 152);
    // Side keys peep out behind the rim.
    const QColor key(0x6b, 0x77, 0x88);
    // The side keys are drawn before the body, so PhoneFront covers all but their outer edges. The
    // right key reaches 188, beyond the body's 186.5; the left keys start at 112, before its
    // 113.5.
    p.fillPath(Rounded(QRectF(185, 48, 3, 24), 1.5), key);
    p.fillPath(Rounded(QRectF(112, 42, 3, 14), 1.5), key);
    p.fillPath(Rounded(QRectF(112, 60, 3, 22), 1.5), key);
    PhoneFront(p, body, QColor(0x5e, 0x6b, 0x7d), QColor(0x1c, 0x22, 0x2b));
    // The player's controls over the clip.
    Text(p, QRectF(124, 21, 20, 8), Qt::AlignLeft | Qt::AlignVCenter, "12:30", Font(6, true),
         Qt::white);
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(167.5, 22.5, 8, 4.5), 1, 1);
    p.fillRect(QRectF(168.5, 23.5, 5, 2.5), Qt::white);
    // The badge sits mid-screen. The seek bar and a short bar beneath it lie near the screen's
    // bottom at 162.5.
    PlayBadge(p, QPointF(150, 82), 13, QColor(0, 0, 0, 110));
    SeekBar(p, QRectF(124, 146, 52, 2), 0.4);
    p.fillPath(Rounded(QRectF(137, 157, 26, 2), 1), QColor(255, 255, 255, 210));
    return picture;
}

QImage Tablet(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, QT_TRANSLATE_NOOP("Skin", "Tablet"), Name::Word,
                           QT_TRANSLATE_NOOP("Skin", "Phones and tablets"));
    QPainter p(&picture);
    Smooth(p);
    const QRectF body(36, 32, 180, 132);
    Body(p, body, 12, QColor(0xee, 0xf1, 0xf5), QColor(0xa9, 0xb3, 0xbf));
    p.fillPath(Rounded(body.adjusted(2.5, 2.5, -2.5, -2.5), 10), QColor(0x0b, 0x0f, 0x14));
    // A 9-unit bezel frames the screen. The dark fill is inset only 2.5, so a thin light edge of
    // the case shows around it.
    const QRectF screen = body.adjusted(9, 9, -9, -9);
    Scene(p, screen, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x2e, 0x38));
    // The camera dot is centred across the top bezel, 5.5 below the case's top.
    p.drawEllipse(QPointF(body.center().x(), body.top() + 5.5), 1.5, 1.5);
    PlayBadge(p, screen.center(), 15, QColor(0, 0, 0, 110));
    SeekBar(p, QRectF(screen.left() + 10, screen.bottom() - 9, screen.width() - 20, 2), 0.3);

    // The phone leans against the tablet's right edge, its shadow on the glass.
    p.translate(230, 167);
    // From here on, coordinates are relative to (230, 167) and turned 9 degrees anticlockwise on
    // screen. The phone's rect runs from y -88 to 0, so its bottom centre sits at that point. The
    // transform is never undone, so anything drawn after it would inherit it.
    p.rotate(-9);
    const QRectF phone(-22, -88, 44, 88);
    // Two shadows offset to the left are drawn before the phone. Where they overlap they darken
    // most, closest to its edge on the tablet's glass.
    p.fillPath(Rounded(phone.translated(-5, 1), 9), QColor(0, 0, 0, 60));
    p.fillPath(Rounded(phone.translated(-2.5, 0.5), 9), QColor(0, 0, 0, 70));
    PhoneFront(p, phone, QColor(0x3f, 0x4b, 0x5c), QColor(0x14, 0x19, 0x20));
    PlayBadge(p, phone.center(), 8, QColor(0, 0, 0, 110));
    return picture;
}

QImage Television(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, QT_TRANSLATE_NOOP("Skin", "TV"), Name::Word,
                           QT_TRANSLATE_NOOP("Skin", "TV and streaming stick"));
    QPainter p(&picture);
    Smooth(p);
    // The stick's power lead runs off to a socket out of sight.
    QPainterPath lead;
    // The lead starts inside where the stick's body is drawn later, which covers its start. It
    // ends at x 302, past the picture's 300, so the edge cuts it off.
    lead.moveTo(285, 95);
    lead.cubicTo(294, 96, 295, 122, 302, 142);
    p.setPen(QPen(QColor(0x0c, 0x10, 0x15), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lead);

    // The neck and the stand are drawn before the set, so the set's body, which ends at 150,
    // covers the top of the neck.
    const QRectF neck(143, 146, 14, 14), stand(104, 159, 92, 5);
    p.fillPath(Rounded(neck, 2),
               Vertical(neck, QColor(0x3a, 0x43, 0x50), QColor(0x1a, 0x20, 0x28)));
    Body(p, stand, 2.5, QColor(0x6c, 0x78, 0x88), QColor(0x25, 0x2c, 0x36));

    const QRectF body(42, 22, 216, 128);
    Body(p, body, 4, QColor(0x3a, 0x43, 0x50), QColor(0x12, 0x17, 0x1e));
    // The screen is inset 4 units at the left, top and right, and 7 at the bottom. The wider chin
    // holds the light drawn at (150, 146.5).
    const QRectF screen(46, 26, 208, 117);
    p.fillRect(screen, QColor(0x04, 0x06, 0x09));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5c, 0xa7, 0xe8));
    p.drawEllipse(QPointF(150, 146.5), 1, 1);

    // A streaming service's home: the film of the week over a row of tiles.
    Scene(p, screen.adjusted(0.5, 0.5, -0.5, -0.5), 0.5);
    // The shade stays clear down to 35% of the screen's height and darkens past 72%. The title
    // bars at the top stay bright while the tile row lies on dark.
    QLinearGradient shade(screen.topLeft(), screen.bottomLeft());
    shade.setColorAt(0.35, QColor(6, 12, 22, 0));
    shade.setColorAt(0.72, QColor(6, 12, 22, 215));
    shade.setColorAt(1, QColor(6, 12, 22, 240));
    p.fillRect(screen, shade);
    // Two bars stand in for the film's title and a line under it. Below them is a white button
    // with a play mark and a bar for its word.
    p.fillPath(Rounded(QRectF(56, 38, 60, 7), 2), Qt::white);
    p.fillPath(Rounded(QRectF(56, 49, 42, 3.5), 1.5), QColor(255, 255, 255, 170));
    p.fillPath(Rounded(QRectF(56, 58, 30, 11), 3), Qt::white);
    icon::Play(p, QRectF(58, 59, 9, 9), QColor(0x12, 0x17, 0x1e));
    p.fillRect(QRectF(68, 62, 14, 3), QColor(0x12, 0x17, 0x1e));
    const QColor tiles[4][2] = {{QColor(0xf8, 0xb1, 0x4a), QColor(0xd4, 0x5c, 0x10)},
                                {QColor(0x6c, 0xc1, 0x86), QColor(0x1f, 0x6f, 0x49)},
                                {QColor(0x9a, 0x8c, 0xf0), QColor(0x4a, 0x3b, 0xa8)},
                                {QColor(0x7c, 0xc6, 0xf2), QColor(0x2c, 0x6c, 0xa8)}};
    // Four tiles of 42 by 28 on a 48-unit pitch from x 56. The last ends at 56 + 144 + 42 = 242,
    // inside the screen's right edge at 254.
    for (int i = 0; i < 4; ++i) {
        const QRectF tile(56 + i * 48, 106, 42, 28);
        p.save();
        p.setClipPath(Rounded(tile, 2.5));
        p.fillRect(tile, Vertical(tile, tiles[i][0], tiles[i][1]));
        // Poster art: a light disc over a dark hill, placed apart on each tile.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 110));
        // The disc's offset is (i * 13) mod 24, giving 0, 13, 2 and 15. The hill's left height
        // alternates with i mod 2, and its peak shifts with i mod 3, so the art differs from tile
        // to tile.
        p.drawEllipse(QPointF(tile.left() + 10 + (i * 13) % 24, tile.top() + 10), 5, 5);
        QPainterPath hill;
        hill.moveTo(tile.left(), tile.bottom() - 6 - i % 2 * 4);
        hill.quadTo(tile.center().x(), tile.top() + 12 + i % 3 * 2, tile.right(),
                    tile.bottom() - 4);
        hill.lineTo(tile.bottomRight());
        hill.lineTo(tile.bottomLeft());
        p.fillPath(hill, QColor(0, 0, 0, 70));
        p.restore();
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // A white ring 1.5 units outside the first tile's rect, drawn after the clip is restored so
    // that it is not cut.
    p.drawRoundedRect(QRectF(56, 106, 42, 28).adjusted(-1.5, -1.5, 1.5, 1.5), 3.5, 3.5);

    // The stick in the side socket: a metal plug, then the body and its light.
    const QRectF plug(257, 91, 5, 8);
    // The plug spans 257 to 262, so the stick's body, starting at 261 and drawn after it, covers
    // its right end.
    p.fillRect(plug, Vertical(plug, QColor(0xd8, 0xde, 0xe5), QColor(0x7a, 0x84, 0x90)));
    Body(p, QRectF(261, 87.5, 26, 15), 4, QColor(0x4e, 0x5a, 0x6b), QColor(0x1a, 0x20, 0x29));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5c, 0xa7, 0xe8));
    p.drawEllipse(QPointF(281, 95), 1.4, 1.4);
    return picture;
}

QImage Browser(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, QT_TRANSLATE_NOOP("Skin", "Web"), Name::Word,
                           QT_TRANSLATE_NOOP("Skin", "Video for web pages"));
    QPainter p(&picture);
    Smooth(p);
    const QRectF window(34, 20, 232, 146);
    // A shadow 2 units down, then the window. The clip that follows keeps the tab strip and the
    // page inside the rounded corners until the restore at the end.
    p.fillPath(Rounded(window.translated(0, 2), 7), QColor(0, 0, 0, 90));
    p.fillPath(Rounded(window, 7), QColor(0xf6, 0xf8, 0xfb));
    p.save();
    p.setClipPath(Rounded(window, 7));
    // The tab strip with one open tab, the address bar beneath.
    p.fillRect(QRectF(34, 20, 232, 18), QColor(0xd3, 0xdd, 0xe8));
    QPainterPath tab;
    // The tab is 20 high from y 24, reaching 44, past the strip's foot at 38. The white address
    // row drawn over 38 to 55 hides its lower corners, so only its top reads as rounded.
    tab.addRoundedRect(QRectF(42, 24, 86, 20), 5, 5);
    p.fillPath(tab, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(colours::Blue);
    p.drawEllipse(QPointF(52, 31), 4, 4);
    icon::Play(p, QRectF(49, 28, 6.5, 6.5), Qt::white);
    // The tab's title ends before its close icon.
    skin.PictureCaption(kDevices, file, QT_TRANSLATE_NOOP("Skin", "My clip"),
                        {QRect(60, 25, 54, 12), Qt::AlignLeft | Qt::AlignVCenter, Font(7, true)},
                        colours::Ink);
    icon::Close(p, QRectF(116, 27.5, 8, 8), colours::Muted);
    // The window's controls at the strip's right end: a minimise mark, a square outline, then a
    // close mark.
    icon::Minimise(p, QRectF(222, 25, 9, 9), colours::Muted);
    p.setPen(QPen(colours::Muted, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(237.5, 26.5, 6, 6));
    icon::Close(p, QRectF(250, 25, 9, 9), colours::Muted);
    p.fillRect(QRectF(34, 38, 232, 17), Qt::white);
    p.fillRect(QRectF(34, 55, 232, 1), colours::Mist);
    const QColor glyph(0x7d, 0x8d, 0xa0);
    p.setPen(QPen(glyph, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Back and forward chevrons, then a reload arc. Qt measures arc angles in sixteenths of a
    // degree, so this is 270 degrees starting from the top, finished by the small triangle as its
    // arrowhead.
    p.drawPolyline(QPolygonF{QPointF(46, 43), QPointF(42.5, 46.5), QPointF(46, 50)});
    p.drawPolyline(QPolygonF{QPointF(54, 43), QPointF(57.5, 46.5), QPointF(54, 50)});
    p.drawArc(QRectF(64, 43, 7, 7), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawPolygon(QPolygonF{QPointF(67, 41.2), QPointF(70.2, 43), QPointF(67, 44.8)});
    p.fillPath(Rounded(QRectF(78, 41, 166, 11), 5.5), QColor(0xea, 0xef, 0xf5));
    p.setPen(Qt::NoPen);
    // A padlock: a small rounded body with a half-circle shackle above it.
    p.fillPath(Rounded(QRectF(84, 45.5, 5, 4), 0.8), glyph);
    p.setPen(QPen(glyph, 1));
    p.drawArc(QRectF(85, 43, 3, 4), 0, 180 * 16);
    Text(p, QRectF(93, 41, 140, 11), Qt::AlignLeft | Qt::AlignVCenter, "example.org/watch", Font(7),
         colours::Muted);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    // Three dots stacked at the address bar's right end.
    for (qreal y : {43.0, 46.5, 50.0})
        p.drawEllipse(QPointF(255, y), 0.9, 0.9);

    // The page: the video with its play button, its title, more clips beside.
    const QRectF video(42, 62, 154, 86.5);
    p.fillRect(video, Qt::black);
    Scene(p, video, 0);
    // A faint dark wash over the scene, under the amber badge and the white seek bar.
    p.fillRect(video, QColor(8, 14, 24, 50));
    PlayBadge(p, video.center(), 14, colours::Amber);
    SeekBar(p, QRectF(video.left() + 8, video.bottom() - 7, video.width() - 16, 2), 0.35);
    p.fillPath(Rounded(QRectF(42, 153, 104, 4), 2), colours::Ink);
    p.fillPath(Rounded(QRectF(42, 161, 64, 3), 1.5), colours::Line);
    for (int i = 0; i < 4; ++i) {
        // Four thumbnails 24 apart, each with a dark title bar and a lighter line to its right.
        const QRectF thumb(204, 62 + i * 24, 28, 16);
        Scene(p, thumb, 1.5);
        // A tint apiece, so that the clips beside tell apart.
        const QColor tints[4] = {QColor(0, 0, 0, 0), QColor(0xf3, 0x9a, 0x24, 80),
                                 QColor(0x6a, 0x4b, 0xc8, 70), QColor(0x0b, 0x1c, 0x30, 90)};
        p.fillPath(Rounded(thumb, 1.5), tints[i]);
        p.fillPath(Rounded(QRectF(236, thumb.top() + 2, 22, 3), 1.5), colours::Ink);
        p.fillPath(Rounded(QRectF(236, thumb.top() + 8, 16, 2.5), 1.25), colours::Line);
    }
    // Ends the window clip set after the shadow, so nothing drawn later is cut to the window.
    p.restore();
    return picture;
}

QImage SameSize(SkinSet &skin, const QString &file) {
    QImage picture = Stage(skin, file, QT_TRANSLATE_NOOP("Skin", "Keep size"), Name::Word,
                           QT_TRANSLATE_NOOP("Skin", "The clip's own frame size"));
    QPainter p(&picture);
    Smooth(p);
    // A piece of film, faded out at both ends, one frame whole in its middle.
    QImage film = Canvas(300, 224, skin.variant().scale);
    {
        QPainter f(&film);
        Smooth(f);
        const QRectF strip(0, 54, 300, 100);
        f.fillRect(strip, Vertical(strip, QColor(0x2a, 0x22, 0x1c), QColor(0x14, 0x10, 0x0d)));
        f.fillRect(QRectF(0, 54, 300, 1), QColor(255, 255, 255, 40));
        // Held up to the light: the perforations shine through.
        for (qreal x = 3; x < 300; x += 12) {
            f.fillPath(Rounded(QRectF(x, 58, 7, 5), 1.2), colours::Mist);
            f.fillPath(Rounded(QRectF(x, 145, 7, 5), 1.2), colours::Mist);
        }
        // Three frames 147 apart. The outer two run off the canvas, from -65 and to 365, so only
        // parts of them show, and they are darkened so that the middle frame at 82 stands out.
        for (qreal x : {-65.0, 82.0, 229.0}) {
            const QRectF frame(x, 68, 136, 73);
            Scene(f, frame, 1);
            if (x != 82.0)
                f.fillRect(frame, QColor(0x14, 0x10, 0x0d, 120));
        }
        // DestinationIn keeps the film where the fade is opaque and clears it as the fade's alpha
        // drops. The film is clear at both edges and whole from 60 to 240.
        QLinearGradient fade(0, 0, 300, 0);
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(0.2, Qt::black);
        fade.setColorAt(0.8, Qt::black);
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        f.fillRect(Area(film), fade);
    }
    p.drawImage(0, 0, film);

    // The frame outlined and measured from above: the size it keeps.
    const QRectF frame(82, 68, 136, 73);
    p.setPen(QPen(colours::Amber, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(-0.75, -0.75, 0.75, 0.75));
    // The measure runs along y 36, above the film's top at 54. Dashed guides drop from it to the
    // frame, short ticks cross it at either side, and arrowheads point outward to its ends.
    const qreal y = 36;
    p.setPen(QPen(QColor(0xf3, 0x9a, 0x24, 150), 1, Qt::DashLine));
    p.drawLine(QPointF(frame.left(), y + 5), QPointF(frame.left(), frame.top() - 2));
    p.drawLine(QPointF(frame.right(), y + 5), QPointF(frame.right(), frame.top() - 2));
    p.setPen(QPen(colours::Amber, 1.2));
    p.drawLine(QPointF(frame.left(), y - 5), QPointF(frame.left(), y + 5));
    p.drawLine(QPointF(frame.right(), y - 5), QPointF(frame.right(), y + 5));
    p.drawLine(QPointF(frame.left() + 2, y), QPointF(frame.right() - 2, y));
    p.setPen(Qt::NoPen);
    p.setBrush(colours::Amber);
    p.drawPolygon(QPolygonF{QPointF(frame.left() + 1, y), QPointF(frame.left() + 7, y - 3.5),
                            QPointF(frame.left() + 7, y + 3.5)});
    p.drawPolygon(QPolygonF{QPointF(frame.right() - 1, y), QPointF(frame.right() - 7, y - 3.5),
                            QPointF(frame.right() - 7, y + 3.5)});
    // The badge is centred over the measure: 130 + 20 = 150, the frame's middle.
    const QRectF badge(130, y - 8, 40, 16);
    p.fillPath(Rounded(badge, 8), colours::Amber);
    Text(p, badge, Qt::AlignCenter, "1:1", Font(11, true), Qt::white);
    return picture;
}

} // namespace

void DevicePictures(SkinSet &skin) {
    // Each entry pairs a file name with the function that draws it. The name is passed into the
    // drawing because its captions are filed under it, and Jpeg then writes the picture under that
    // same name.
    const struct {
        const char *file;
        QImage (*draw)(SkinSet &, const QString &);
    } devices[] = {{"3gp.jpg", Phone},     {"psp.jpg", Handheld},    {"ipod.jpg", MusicPlayer},
                   {"pda.jpg", Organiser}, {"mp4.jpg", MediaPlayer}, {"phone.jpg", Smartphone},
                   {"tablet.jpg", Tablet}, {"tv.jpg", Television},   {"web.jpg", Browser},
                   {"keep.jpg", SameSize}};
    for (const auto &device : devices)
        skin.Jpeg(device.file, device.draw(skin, device.file));
}

void SplashPicture(SkinSet &skin) {
    const Variant &v = skin.variant();
    const Palette &pal = v.pal;
    // A 420 by 260 picture on the title band's colours, not a Stage.
    QImage picture = Canvas(420, 260, v.scale, pal.bandBottom);
    QPainter p(&picture);
    Smooth(p);
    p.fillRect(Area(picture), Vertical(Area(picture), pal.bandTop, pal.bandBottom));
    // A faint glow centred near the logo's box, fading out over 220 units.
    QRadialGradient glow(QPointF(90, 90), 220);
    glow.setColorAt(0, QColor(0x5c, 0xa7, 0xe8, 90));
    glow.setColorAt(1, QColor(0x5c, 0xa7, 0xe8, 0));
    p.fillRect(Area(picture), glow);
    icon::Logo(p, QRectF(36, 52, 76, 76));
    // The program's name and the version line are painted straight in. The tagline between them
    // and the status line at the foot go to PictureCaption.
    Text(p, QRectF(128, 56, 280, 34), Qt::AlignLeft | Qt::AlignVCenter, "Orvo Video Converter",
         Font(22, true), pal.bandText);
    const QString file = QStringLiteral("startup.jpg");
    skin.PictureCaption(
        kStartUp, file, QT_TRANSLATE_NOOP("Skin", "For 3GP phones, PSP, iPod, PDA and MP4 players"),
        {QRect(128, 90, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, Font(11)}, pal.bandNote);
    Text(p, QRectF(128, 110, 280, 18), Qt::AlignLeft | Qt::AlignVCenter, "Version 2.0",
         Font(11, true), colours::Amber);
    // A film strip along the foot.
    const QRectF film(0, 172, 420, 44);
    p.fillRect(film, QColor(0x08, 0x10, 0x1b));
    // Sprocket holes every 20 units from x 6 in two rows. Six frames 70 apart lie between them,
    // and the last ends at 358 + 62 = 420, the picture's right edge.
    for (int x = 6; x < 420; x += 20) {
        p.fillPath(Rounded(QRectF(x, 176, 10, 6), 1.5), QColor(0x3a, 0x4d, 0x66));
        p.fillPath(Rounded(QRectF(x, 206, 10, 6), 1.5), QColor(0x3a, 0x4d, 0x66));
    }
    for (int i = 0; i < 6; ++i) {
        const QRectF frame(8 + i * 70, 185, 62, 18);
        p.fillRect(frame, Vertical(frame, QColor(0x2c, 0x6c, 0xa8), QColor(0x1d, 0x45, 0x6f)));
    }
    skin.PictureCaption(kStartUp, file, QT_TRANSLATE_NOOP("Skin", "Starting..."),
                        {QRect(16, 226, 388, 24), Qt::AlignLeft | Qt::AlignVCenter, Font(11)},
                        pal.bandNote);
    // The picture is saved last, under the same file name its captions were filed under.
    skin.Jpeg(file, picture);
}

} // namespace skingen
