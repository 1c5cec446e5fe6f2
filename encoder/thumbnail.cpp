#include "thumbnail.h"

#include "avhelpers.h"
#include "input.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace orvo::encoder {
namespace {

constexpr size_t kMinimumFile = 1024;
constexpr double kLookAhead = 4.0; // seconds past the target searched for a lively frame
constexpr double kCandidateGap = 0.5;
constexpr double kLively = 12.0; // luma deviation of a frame worth showing

struct Picture {
    std::vector<uint8_t> rgb;
    double deviation = -1;
};

class Scaler {
public:
    Scaler(int width, int height) : width_(width), height_(height) {}
    ~Scaler() { sws_freeContext(context_); }

    Picture take(const AVFrame *frame) {
        context_ = sws_getCachedContext(context_, frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), width_, height_,
                                        AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr);
        Picture picture;
        if (!context_)
            return picture;
        picture.rgb.resize(size_t(width_) * height_ * 3);
        uint8_t *planes[4] = {picture.rgb.data()};
        int strides[4] = {width_ * 3};
        sws_scale(context_, frame->data, frame->linesize, 0, frame->height, planes, strides);
        double sum = 0, squares = 0;
        const size_t pixels = size_t(width_) * height_;
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t *p = &picture.rgb[i * 3];
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += luma;
            squares += luma * luma;
        }
        const double mean = sum / pixels;
        picture.deviation = std::sqrt(std::max(0.0, squares / pixels - mean * mean));
        return picture;
    }

private:
    int width_, height_;
    SwsContext *context_ = nullptr;
};

// Decodes from the current position and keeps the liveliest of a few
// frames taken from `target` (source seconds) onwards; a clip that ends
// before the target gives its last frame.
Picture choose(AVFormatContext *format, const AVStream *stream, AVCodecContext *decoder,
               double target, Scaler &scaler) {
    Picture best;
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    FramePtr last = makeFrame();
    const double first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time / 1e6;
    double nextLook = target;
    for (bool ended = false; !ended;) {
        ended = av_read_frame(format, packet.get()) < 0;
        if (!ended && packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        avcodec_send_packet(decoder, ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const int64_t pts = frame->best_effort_timestamp;
            const double at =
                pts == AV_NOPTS_VALUE ? nextLook : pts * av_q2d(stream->time_base) - first;
            if (at >= nextLook) {
                Picture candidate = scaler.take(frame.get());
                if (candidate.deviation > best.deviation)
                    best = std::move(candidate);
                nextLook = at + kCandidateGap;
                if (best.deviation >= kLively || at > target + kLookAhead)
                    return best;
            }
            av_frame_unref(last.get());
            av_frame_move_ref(last.get(), frame.get());
        }
    }
    if (best.deviation < 0 && last->data[0])
        best = scaler.take(last.get());
    return best;
}

bool writeJpeg(const Picture &picture, int width, int height, size_t padding,
               std::vector<uint8_t> &out) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (padding) {
        // A comment segment brings tiny pictures up to the size the clip list expects.
        std::vector<JOCTET> comment(padding, ' ');
        jpeg_write_marker(&info, JPEG_COM, comment.data(), static_cast<unsigned>(padding));
    }
    for (int row = 0; row < height; ++row) {
        JSAMPROW line = const_cast<JSAMPROW>(&picture.rgb[size_t(row) * width * 3]);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return !out.empty();
}

} // namespace

int writeThumbnail(const std::string &path, int seconds, const std::string &size,
                   const std::string &picture) {
    int width = 80, height = 60;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
        width > 1024 || height > 1024) {
        width = 80;
        height = 60;
    }
    Input input;
    int error = input.open(path, nullptr);
    if (error < 0)
        return error;
    AVFormatContext *format = input.format();
    const int index = input.videoStream();
    if (index < 0)
        return AVERROR_STREAM_NOT_FOUND;
    const AVStream *stream = format->streams[index];
    std::string reason;
    // One thread: frame threads would decode ahead of what is looked at.
    CodecPtr decoder = openDecoder(stream, &reason, 1);
    if (!decoder)
        return AVERROR_DECODER_NOT_FOUND;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != index)
            format->streams[i]->discard = AVDISCARD_ALL;

    const double duration = format->duration > 0 ? format->duration / 1e6 : 0;
    double target = std::max(0, seconds);
    if (duration > 0)
        target = std::min(target, duration / 3);
    Scaler scaler(width, height);
    if (target > 0.5) {
        const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        const int64_t at = first + std::llround(target * AV_TIME_BASE);
        if (avformat_seek_file(format, -1, INT64_MIN, at, at, 0) < 0)
            target = 0;
    }
    Picture best = choose(format, stream, decoder.get(), target, scaler);
    if (best.deviation < 0 && target > 0.5) {
        // Seeking led nowhere: start from the beginning.
        avcodec_flush_buffers(decoder.get());
        if (avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) >= 0)
            best = choose(format, stream, decoder.get(), 0, scaler);
    }
    if (best.deviation < 0)
        return AVERROR_INVALIDDATA;

    std::vector<uint8_t> jpeg;
    if (!writeJpeg(best, width, height, 0, jpeg))
        return AVERROR_EXTERNAL;
    if (jpeg.size() < kMinimumFile &&
        !writeJpeg(best, width, height, kMinimumFile - jpeg.size() + 16, jpeg))
        return AVERROR_EXTERNAL;
    FILE *file = std::fopen(picture.c_str(), "wb");
    if (!file)
        return AVERROR(errno);
    const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(picture.c_str());
        return AVERROR(EIO);
    }
    return 0;
}

} // namespace orvo::encoder
