#include "avhelpers.h"

extern "C" {
#include <libavutil/imgutils.h>
}
#include <cstring>

namespace orvo::encoder {

std::unique_lock<std::mutex> holdIfSvtAv1(const AVCodec *codec) {
    static std::mutex svtAv1;
    if (codec && av_codec_is_encoder(codec) && std::strcmp(codec->name, "libsvtav1") == 0)
        return std::unique_lock<std::mutex>(svtAv1);
    return {};
}

// SVT-AV1 ends its threads only once its input has ended, and its input
// ends only after a picture: an encoder closed before that (unused, as the
// stream's header maker of a clip in parts, or stopped half-way) waits for
// ever. One black picture and the end are sent first (an encoder already
// ended refuses both) and what comes out is let go.
void CodecFree::operator()(AVCodecContext *codec) const {
    const std::unique_lock<std::mutex> held =
        holdIfSvtAv1(codec && avcodec_is_open(codec) ? codec->codec : nullptr);
    if (held.owns_lock()) {
        AVFrame *frame = av_frame_alloc();
        AVPacket *packet = av_packet_alloc();
        if (frame && packet) {
            frame->width = codec->width;
            frame->height = codec->height;
            frame->format = codec->pix_fmt;
            if (av_frame_get_buffer(frame, 0) >= 0) {
                ptrdiff_t lines[4] = {};
                for (int plane = 0; plane < 4; ++plane)
                    lines[plane] = frame->linesize[plane];
                av_image_fill_black(frame->data, lines, codec->pix_fmt, AVCOL_RANGE_MPEG,
                                    frame->width, frame->height);
                avcodec_send_frame(codec, frame);
            }
            avcodec_send_frame(codec, nullptr);
            while (avcodec_receive_packet(codec, packet) >= 0)
                av_packet_unref(packet);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&codec);
}

std::string errorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

bool codesPicturesAlone(const AVStream *stream) {
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    return descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
}

CodecPtr openDecoder(const AVStream *stream, std::string *reason, int threads, AVDiscard loopFilter,
                     int lowres) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        *reason = std::string("No decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    int error =
        context ? avcodec_parameters_to_context(context.get(), stream->codecpar) : AVERROR(ENOMEM);
    if (error >= 0) {
        context->pkt_timebase = stream->time_base;
        context->thread_count = threads;
        context->skip_loop_filter = loopFilter;
        context->lowres = lowres;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        error = avcodec_open2(context.get(), codec, nullptr);
    }
    if (error < 0) {
        *reason = std::string("Cannot open the ") + codec->name + " decoder: " + errorText(error);
        return nullptr;
    }
    return context;
}

} // namespace orvo::encoder
