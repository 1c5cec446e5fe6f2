#include "thumbnail.h"

#include "avhelpers.h"
#include "geometry.h"
#include "hdrsource.h"
#include "input.h"
#include "tonemap.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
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

// Scales a frame to the picture's size and turns it upright. An HDR
// stream's frames are scaled first and tone-mapped at the picture's size,
// as a conversion's are; where the tone-mapping module is missing they are
// shown as they are (washed out) rather than not at all.
class Scaler {
public:
    Scaler(int width, int height, const AVStream *stream)
        : width_(width), height_(height), rotation_(uprightRotation(stream)), stream_(stream),
          hdr_(isHdr(stream)) {}
    ~Scaler() {
        sws_freeContext(context_);
        sws_freeContext(hdrContext_);
    }

    Picture take(const AVFrame *frame) {
        // A quarter turn swaps the sides: scale to the stored shape first.
        const bool quarter = rotation_ % 180 != 0;
        const int storedWidth = quarter ? height_ : width_;
        const int storedHeight = quarter ? width_ : height_;
        const FramePtr mapped = hdr_ ? toneMapped(frame, storedWidth, storedHeight) : nullptr;
        const AVFrame *from = mapped ? mapped.get() : frame;
        context_ = sws_getCachedContext(
            context_, from->width, from->height, static_cast<AVPixelFormat>(from->format),
            storedWidth, storedHeight, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr);
        Picture picture;
        if (!context_)
            return picture;
        if (mapped) // BT.709's matrix, not swscale's default BT.601
            sws_setColorspaceDetails(context_, sws_getCoefficients(SWS_CS_ITU709), 0,
                                     sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        std::vector<uint8_t> stored(size_t(width_) * height_ * 3);
        uint8_t *planes[4] = {stored.data()};
        int strides[4] = {storedWidth * 3};
        sws_scale(context_, from->data, from->linesize, 0, from->height, planes, strides);
        picture.rgb = upright(stored, storedWidth, storedHeight);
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
    std::vector<uint8_t> upright(std::vector<uint8_t> &stored, int w, int h) const {
        if (rotation_ == 0)
            return std::move(stored);
        std::vector<uint8_t> turned(stored.size());
        turnPlane(stored.data(), w * 3, w, h, 3, rotation_, turned.data(), width_ * 3);
        return turned;
    }

    // Sets the tone-mapping up at the first frame; false when it cannot be.
    bool setUpMapping(const AVFrame *frame, int width, int height) {
        mapper_ = std::make_unique<ToneMapper>();
        small_ = makeFrame();
        if (!small_)
            return false;
        small_->width = width;
        small_->height = height;
        small_->format = toneMapInput(width, height);
        std::string reason;
        return av_frame_get_buffer(small_.get(), 0) >= 0 &&
               mapper_->open(width, height, AVPixelFormat(small_->format),
                             hdrSourceOf(stream_, frame).colour, AV_PIX_FMT_YUV444P, reason);
    }

    // The frame at width x height in 16 bits, tone-mapped into 4:4:4 (which
    // any size takes); null when it cannot be.
    FramePtr toneMapped(const AVFrame *frame, int width, int height) {
        if (!mapper_ && !setUpMapping(frame, width, height)) {
            hdr_ = false;
            return nullptr;
        }
        hdrContext_ = sws_getCachedContext(
            hdrContext_, frame->width, frame->height, AVPixelFormat(frame->format), width, height,
            AVPixelFormat(small_->format), SWS_AREA, nullptr, nullptr, nullptr);
        FramePtr mapped = makeFrame();
        std::string reason;
        if (!hdrContext_ || !mapped || av_frame_make_writable(small_.get()) < 0 ||
            sws_scale(hdrContext_, frame->data, frame->linesize, 0, frame->height, small_->data,
                      small_->linesize) <= 0 ||
            mapper_->run(small_.get(), mapped.get(), reason) < 0)
            return nullptr;
        return mapped;
    }

    int width_, height_, rotation_;
    const AVStream *stream_;
    bool hdr_; // until the tone-mapping fails to set up
    SwsContext *context_ = nullptr;
    std::unique_ptr<ToneMapper> mapper_;
    FramePtr small_; // the frame scaled, before its tone-mapping
    SwsContext *hdrContext_ = nullptr;
};

// A frame is worth showing only when it was decoded whole.
bool sound(const AVFrame *frame) {
    return !(frame->flags & AV_FRAME_FLAG_CORRUPT) && !frame->decode_error_flags;
}

// Decodes from the current position and keeps the liveliest of a few
// frames taken from `target` (source seconds) onwards; a clip that ends
// before the target gives its last frame. Decoding starts at the first key
// frame; after a seek that key frame must lie at or before the target, or
// nothing is chosen (the caller then decodes from the start). keyed true
// takes any packet as a start, for sources that mark no key frames.
Picture choose(AVFormatContext *format, const AVStream *stream, AVCodecContext *decoder,
               double target, bool seeked, bool keyed, Scaler &scaler) {
    Picture best;
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    FramePtr last = makeFrame();
    const double first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time / 1e6;
    const double tick = stream->avg_frame_rate.num ? 0.5 / av_q2d(stream->avg_frame_rate) : 0.02;
    double nextLook = target;
    double keyAt = -1e300; // frames before the key frame lead into it, half decoded
    for (bool ended = false; !ended;) {
        ended = av_read_frame(format, packet.get()) < 0;
        if (!ended && packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        if (!ended && !keyed) {
            if (!(packet->flags & AV_PKT_FLAG_KEY)) {
                av_packet_unref(packet.get());
                continue;
            }
            keyed = true;
            const int64_t own = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (own != AV_NOPTS_VALUE) {
                keyAt = own * av_q2d(stream->time_base) - first;
                if (seeked && keyAt > target + tick)
                    return best; // the seek went past the target
            }
        }
        avcodec_send_packet(decoder, ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const int64_t pts = frame->best_effort_timestamp;
            const double at =
                pts == AV_NOPTS_VALUE ? nextLook : pts * av_q2d(stream->time_base) - first;
            if (!sound(frame.get()) || at < keyAt - tick) {
                av_frame_unref(frame.get());
                continue;
            }
            // A seek without an index may land past the target, or on a
            // frame whose decodable successors all lie past it.
            if (seeked && best.deviation < 0 && !last->data[0] && at > target + tick)
                return best;
            if (at >= nextLook - 0.001) {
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
                   const std::string &picture, const std::atomic<bool> *stop) {
    int width = 80, height = 60;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
        width > 1024 || height > 1024) {
        width = 80;
        height = 60;
    }
    Input input;
    int error = input.open(path, stop);
    if (error < 0)
        return error;
    AVFormatContext *format = input.format();
    const int index = input.videoStream();
    if (index < 0)
        return AVERROR_STREAM_NOT_FOUND;
    const AVStream *stream = format->streams[index];
    std::string reason;
    // One thread: frame threads would decode ahead of what is looked at.
    CodecPtr decoder =
        openDecoder(stream, &reason, 1, AVDISCARD_DEFAULT, reducedDecoding(stream, width, height));
    if (!decoder)
        return AVERROR_DECODER_NOT_FOUND;
    decoder->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != index)
            format->streams[i]->discard = AVDISCARD_ALL;

    const double duration = format->duration > 0 ? format->duration / 1e6 : 0;
    double target = std::max(0, seconds);
    if (duration > 0)
        target = std::min(target, duration / 3);
    Scaler scaler(width, height, stream);
    bool seeked = false;
    if (target > 0.5 && input.timed()) {
        const int64_t first = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        const int64_t at = first + std::llround(target * AV_TIME_BASE);
        seeked = avformat_seek_file(format, -1, INT64_MIN, at, at, 0) >= 0;
    }
    Picture best = choose(format, stream, decoder.get(), target, seeked, false, scaler);
    // The seek found no key frame before the target (a file without an
    // index, a raw stream): decode from the start instead; a source that
    // marks no key frames at all is decoded from its first packet.
    for (const bool anyStart : {false, true}) {
        if (best.deviation >= 0)
            break;
        avcodec_flush_buffers(decoder.get());
        if (!input.rewind())
            break;
        best = choose(format, stream, decoder.get(), target, false, anyStart, scaler);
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
