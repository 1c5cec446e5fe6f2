#include "avhelpers.h"

namespace orvo::encoder {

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
