#pragma once
// Pictures at a scale. The skin is drawn in the 1x skin's logical pixels;
// a canvas at another scale makes a painter on it draw its pixels at that
// scale, never by resampling a 1x picture.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <functional>

namespace skingen {

// How a length of the 1x skin is drawn at a scale: rounded to the nearest
// whole pixel, halves up (11 at 1.5 is 17). A strip rounds each frame, then
// multiplies, so that its frames stay equal-sized; a part of a picture
// starts at its rounded origin and has its rounded size.
int Scaled(int length, qreal scale);
QRect Scaled(const QRect &rect, qreal scale);

// A canvas of width x height logical pixels at a scale, cleared to
// transparent or filled with a colour. A painter on it draws in logical
// pixels; the picture's own pixels are the rounded scaled size.
QImage Canvas(int width, int height, qreal scale);
QImage Canvas(int width, int height, qreal scale, const QColor &fill);
// A clear canvas of the size and scale of an image.
QImage Blank(const QImage &like);
// The logical rectangle a picture covers.
QRectF Area(const QImage &picture);
// The part of a picture at a logical place, at the picture's scale.
QImage Cut(const QImage &picture, const QRect &place);

// Key-coloured cut-outs stay exact at every scale: a pixel is the key
// colour or wholly not, and every pixel of the 1x picture that is the key
// colour is so in all the pixels it becomes at a larger scale (those whose
// centres it covers), so that a shape is never larger than at 1x.

// A part of size logical pixels cut by the key colour: `draw` paints it in
// logical pixels; pixels less than half covered become the key colour, the
// others are laid over the colour they will sit on.
using Drawing = std::function<void(QPainter &)>;
QImage KeyCut(const QSize &size, qreal scale, const QColor &backdrop, const Drawing &draw);
// A window mask: the rounded window in black, the rest in the key colour.
QImage RoundedMask(int width, int height, qreal radius, qreal scale);

} // namespace skingen
