/*
 * Works out how a stream's pictures are shown and fitted: the turn its display matrix asks for,
 * its displayed size, an even frame size inside a box, centring pads, how far the decoder may
 * shrink pictures, and a turn of one plane in memory. uprightRotation feeds displaySize and
 * reducedDecoding, so every one of them agrees on when width and height swap.
 */
#include "geometry.h"

extern "C" {
#include <libavutil/display.h>
}
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvo::encoder {

int uprightRotation(const AVStream *stream) {
    return uprightRotation(reinterpret_cast<const int32_t *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)));
}

// The library's angle is counter-clockwise, so it is negated, rounded to quarter turns and folded
// into 0 to 270: an angle of 90 gives quarter -1, then (-1 + 4) % 4 = 3, so 270. A matrix giving
// no angle (NaN) counts as 0.
int uprightRotation(const int32_t *matrix) {
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(matrix); // counter-clockwise
    if (std::isnan(angle))
        return 0;
    const int quarter = static_cast<int>(std::lround(-angle / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

// The stream's aspect wins over the codec's; only the width is stretched, e.g. 720x576 at 16:15
// shows as 768x576, and the sides swap afterwards for a quarter turn.
void displaySize(const AVStream *stream, int &width, int &height) {
    width = stream->codecpar->width;
    height = stream->codecpar->height;
    const AVRational aspect = stream->sample_aspect_ratio.num
                                  ? stream->sample_aspect_ratio
                                  : stream->codecpar->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den)
        width = static_cast<int>(std::lround(width * av_q2d(aspect)));
    if (uprightRotation(stream) % 180)
        std::swap(width, height);
}

void fitInBox(int width, int height, int boxWidth, int boxHeight, int &outWidth, int &outHeight) {
    // The box turns only when both picture and box are non-square and their orientations differ.
    if (width != height && boxWidth != boxHeight && (height > width) != (boxHeight > boxWidth))
        std::swap(boxWidth, boxHeight);
    // The scale is capped at 1, so a picture smaller than the box keeps its size.
    const double scale = std::min(
        {1.0, boxWidth / double(std::max(width, 1)), boxHeight / double(std::max(height, 1))});
    // To the nearest even side, never past the box or the picture.
    const auto even = [](double side, int box, int own) {
        // E.g. a 1000x563 picture in a 1280x720 box: scale 1, the height rounds to 564, and the
        // cap at the picture's own even side gives 562; 2 is the floor.
        const int nearest = 2 * static_cast<int>(std::lround(side / 2));
        return std::max(2, std::min({nearest, box & ~1, own & ~1}));
    };
    outWidth = even(width * scale, boxWidth, width);
    outHeight = even(height * scale, boxHeight, height);
}

void padsToFit(int width, int height, int frameWidth, int frameHeight, int &padLeft, int &padRight,
               int &padTop, int &padBottom) {
    // Unlike fitInBox, this scale may exceed 1, so a small picture grows to fill the frame.
    const double scale = std::min(frameWidth / double(std::max(width, 1)),
                                  frameHeight / double(std::max(height, 1)));
    const int inner =
        std::clamp(2 * static_cast<int>(std::lround(width * scale / 2)), 2, frameWidth & ~1);
    const int innerHeight =
        std::clamp(2 * static_cast<int>(std::lround(height * scale / 2)), 2, frameHeight & ~1);
    // Extra space is halved in steps of 2, the odd rest going right or bottom: 480 spare gives 240
    // and 240, 6 spare gives 2 and 4.
    padLeft = (frameWidth - inner) / 4 * 2;
    padRight = frameWidth - inner - padLeft;
    padTop = (frameHeight - innerHeight) / 4 * 2;
    padBottom = frameHeight - innerHeight - padTop;
}

int reducedDecoding(const AVStream *stream, int width, int height) {
    const AVCodecParameters *source = stream->codecpar;
    const AVCodec *codec = avcodec_find_decoder(source->codec_id);
    if (!codec || !codesPicturesAlone(stream))
        return 0;
    // The requested size is upright, so for a quarter turn it is swapped to match the stored
    // picture.
    if (uprightRotation(stream) % 180)
        std::swap(width, height);
    int steps = 0;
    // E.g. stored 1920x1080 and 480x270 wanted: halving once gives 960x540, twice 480x270, a third
    // time 240x135 is too small, so 2, if the decoder allows that many.
    while (steps < codec->max_lowres && source->width >> (steps + 1) >= width &&
           source->height >> (steps + 1) >= height)
        ++steps;
    return steps;
}

namespace {
template <int Bytes>
void turnElements(const uint8_t *from, int fromStride, int width, int height, int bytes,
                  int rotation, uint8_t *to, int toStride) {
    const int size = Bytes ? Bytes : bytes; // a constant size lets the copy inline
    const bool quarter = rotation % 180 != 0;
    const int turnedWidth = quarter ? height : width;
    const int turnedHeight = quarter ? width : height;
    for (int y = 0; y < turnedHeight; ++y) {
        uint8_t *row = to + ptrdiff_t(y) * toStride;
        for (int x = 0; x < turnedWidth; ++x) {
            // The stored element shown at (x, y) once the picture is upright.
            int column = x, line = y;
            if (rotation == 90) {
                column = y;
                line = height - 1 - x;
            } else if (rotation == 180) {
                column = width - 1 - x;
                line = height - 1 - y;
            } else if (rotation == 270) {
                column = width - 1 - y;
                line = x;
            }
            std::memcpy(row + ptrdiff_t(x) * size,
                        from + ptrdiff_t(line) * fromStride + ptrdiff_t(column) * size, size);
        }
    }
}
} // namespace

void turnPlane(const uint8_t *from, int fromStride, int width, int height, int bytes, int rotation,
               uint8_t *to, int toStride) {
    // One and two byte elements get a constant size; any other size uses the runtime one.
    if (bytes == 1)
        turnElements<1>(from, fromStride, width, height, bytes, rotation, to, toStride);
    else if (bytes == 2)
        turnElements<2>(from, fromStride, width, height, bytes, rotation, to, toStride);
    else
        turnElements<0>(from, fromStride, width, height, bytes, rotation, to, toStride);
}

} // namespace orvo::encoder
