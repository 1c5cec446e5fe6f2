#pragma once
// How a stream's picture is shown: phones store a portrait picture sideways
// with a rotation to apply, and DVD-like sources have non-square pixels.
#include "avhelpers.h"

namespace orvo::encoder {

// Clockwise degrees (0, 90, 180 or 270) that make the stored picture upright.
int uprightRotation(const AVStream *stream);

// The same from a display matrix; 0 for none.
int uprightRotation(const int32_t *matrix);

// The picture's size as a viewer shows it: pixel shape applied to the
// width, sides swapped for a quarter turn.
void displaySize(const AVStream *stream, int &width, int &height);

// The frame for a picture shown at width x height inside a box turned to
// the picture's own orientation (a portrait picture gets a portrait box):
// the picture's shape kept with square pixels, never enlarged, never
// padded, both sides even (4:2:0 chroma).
void fitInBox(int width, int height, int boxWidth, int boxHeight, int &outWidth, int &outHeight);

// The pads that place a picture shown at width x height whole inside a
// frame, its shape kept, as large as it fits and centred; all even, so
// that the picture's corner lies on the 4:2:0 chroma's grid.
void padsToFit(int width, int height, int frameWidth, int frameHeight, int &padLeft, int &padRight,
               int &padTop, int &padBottom);

// How many times the decoder may halve the stored picture while decoding it
// and still give at least width x height (upright). Only codecs that code
// each picture alone (Motion JPEG, DV) qualify, at a fraction of the cost:
// in a codec that predicts pictures from others the halved pictures would
// be the references, and the error would build up to the next key frame.
int reducedDecoding(const AVStream *stream, int width, int height);

// Turns a picture's plane clockwise by rotation degrees (0, 90, 180, 270):
// from holds width x height elements of `bytes` bytes each; to gets the
// turned plane (height x width for a quarter turn).
void turnPlane(const uint8_t *from, int fromStride, int width, int height, int bytes, int rotation,
               uint8_t *to, int toStride);

} // namespace orvo::encoder
