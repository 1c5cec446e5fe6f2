#pragma once
// Shapes cut from bitmaps by a key colour: the window masks of the skin and
// the outlines of shaped buttons.
#include <QImage>
#include <QRegion>

namespace orvo {

// The key colour: pixels of exactly this colour are not part of a shape.
constexpr QRgb kKeyColour = 0xffff00ff;

// Every pixel of the bitmap whose colour (alpha ignored) equals keyColour,
// in the bitmap's coordinates; empty for a null bitmap. Built from
// horizontal runs, which gives the same set as pixel squares.
QRegion BitmapColorRegion(const QImage &bitmap, QRgb keyColour);

// The pixels of a picture that are not the key colour, in the logical
// pixels of its device pixel ratio: a logical pixel belongs to the shape
// when the picture's pixel nearest its centre does (at ratio 1, every
// pixel that is not the key colour). Empty for a null picture.
QRegion LogicalShape(const QImage &picture);

} // namespace orvo
