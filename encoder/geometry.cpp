#include "geometry.h"

extern "C" {
#include <libavutil/display.h>
}
#include <algorithm>
#include <cmath>

namespace orvo::encoder {

int uprightRotation(const AVStream *stream) {
    const auto *matrix = reinterpret_cast<const int32_t *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(matrix); // counter-clockwise
    if (std::isnan(angle))
        return 0;
    const int quarter = static_cast<int>(std::lround(-angle / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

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

int reducedDecoding(const AVStream *stream, int width, int height) {
    const AVCodecParameters *source = stream->codecpar;
    const AVCodec *codec = avcodec_find_decoder(source->codec_id);
    if (!codec || !codesPicturesAlone(stream))
        return 0;
    if (uprightRotation(stream) % 180)
        std::swap(width, height);
    int steps = 0;
    while (steps < codec->max_lowres && source->width >> (steps + 1) >= width &&
           source->height >> (steps + 1) >= height)
        ++steps;
    return steps;
}

} // namespace orvo::encoder
