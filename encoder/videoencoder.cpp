// The picture's encoder: made alike for a clip kept whole and for each of
// its parts, the older devices' (mpeg4 and kin) set up here, today's in
// videosettings; a hardware encoder chosen by its trial (hardware.h).
#include "conversion.h"
#include "videosettings.h"

extern "C" {
#include <libavutil/imgutils.h>
}
#include <algorithm>
#include <climits>

namespace orvo::encoder {
namespace {

// The mpeg4 Simple Profile level that covers a frame size and bit rate.
int simpleProfileLevel(int width, int height, int64_t bitRate) {
    const int64_t macroblocks = int64_t((width + 15) / 16) * ((height + 15) / 16);
    if (macroblocks <= 396 && bitRate <= 384000)
        return 3;
    if (macroblocks <= 1200 && bitRate <= 4000000)
        return 4; // 4a
    if (macroblocks <= 1620 && bitRate <= 8000000)
        return 5;
    return 6;
}

} // namespace

// The picture's encoder; each part of a clip in parts has one alike.
CodecPtr Conversion::makeVideoEncoder(int &error) const {
    return makeVideoEncoder(encoderName_, encoderDevice_.get(), picture_.format, error);
}

CodecPtr Conversion::makeVideoEncoder(const std::string &name, AVBufferRef *device,
                                      AVPixelFormat format, int &error) const {
    const AVCodec *codec = avcodec_find_encoder_by_name(name.c_str());
    CodecPtr made(avcodec_alloc_context3(codec));
    AVCodecContext *encoder = made.get();
    if (!encoder) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    encoder->width = picture_.width;
    encoder->height = picture_.height;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->pix_fmt = format;
    encoder->time_base = av_inv_q(picture_.rate);
    encoder->framerate = picture_.rate;
    int64_t bitRate = request_.videoBitRate ? request_.videoBitRate : videoIn_->codecpar->bit_rate;
    if (bitRate <= 0 && input_.format()->bit_rate > 0)
        bitRate = input_.format()->bit_rate * 9 / 10;
    encoder->bit_rate = bitRate > 0 ? std::clamp<int64_t>(bitRate, 32000, 40000000) : 1000000;
    // The default tolerance lets a short clip drift far from the asked rate;
    // a part of a few seconds, whose rate control starts afresh, came out
    // 5-20 % above it with a second's bits, 1-3 % with a quarter second's.
    // Constant quality has no rate to keep to.
    const int64_t tolerance = parts_.empty() ? encoder->bit_rate : encoder->bit_rate / 4;
    if (request_.crf < 0)
        encoder->bit_rate_tolerance = static_cast<int>(std::min<int64_t>(tolerance, INT_MAX));
    AVDictionary *options = nullptr;
    if (modernEncoder(name)) {
        setUpModernEncoder(encoder, &options,
                           {request_, videoIn_->codecpar, encoder->bit_rate, !parts_.empty(),
                            pictureColour(), hdrSignal_.x265Params});
        error = attachDevice(encoder, device, format);
    } else {
        encoder->max_b_frames = 0;
        if (codec->id == AV_CODEC_ID_MPEG4) {
            encoder->profile = FF_PROFILE_MPEG4_SIMPLE;
            encoder->level = simpleProfileLevel(encoder->width, encoder->height, encoder->bit_rate);
        }
        // Slices follow the thread count, so identical files need a fixed
        // one; parts are encoded side by side already.
        encoder->thread_count = request_.bitexact || !parts_.empty() ? 1 : 0;
        // Tone-mapped pictures say what they now are; others leave the
        // older devices' files as they always were.
        if (picture_.toneMapFrom)
            setColour(encoder, kToneMapped);
    }
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (request_.bitexact)
        encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (error >= 0)
        error = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    return error < 0 ? nullptr : std::move(made);
}

// The request's encoder, or the first hardware one that passes its trial.
void Conversion::chooseEncoder() {
    encoderName_ = request_.videoCodec;
    std::string failures;
    for (const HardwareChoice &choice : hardware_) {
        const std::string failed = trialOnce(choice, [&] { return tryHardware(choice); });
        const std::string where = choice.device.empty() ? "" : " on " + choice.device;
        std::string reason;
        BufferPtr device(failed.empty() ? openDevice(choice, reason) : nullptr);
        if (failed.empty() && reason.empty()) {
            encoderName_ = choice.encoder;
            encoderDevice_ = std::move(device);
            encodedWith_ = "Encoded with " + choice.encoder + where;
            break;
        }
        failures += (failures.empty() ? "" : "; ") + choice.encoder + where +
                    " failed its trial: " + (failed.empty() ? reason : failed);
    }
    if (request_.hardware && encoderName_ == request_.videoCodec)
        encodedWith_ = "Encoded with " + encoderName_ + " (" +
                       (failures.empty() ? "no hardware encoder" : failures) + ")";
    const AVCodec *codec = avcodec_find_encoder_by_name(encoderName_.c_str());
    picture_.format = modernEncoder(encoderName_) ? modernPictureFormat(request_, codec)
                      : codec->pix_fmts           ? codec->pix_fmts[0]
                                                  : AV_PIX_FMT_YUV420P;
}

// Encodes one black picture of the clip's size with a hardware encoder set
// up as for the clip: empty when a packet came out, else why not.
std::string Conversion::tryHardware(const HardwareChoice &choice) const {
    std::string reason;
    BufferPtr device(openDevice(choice, reason));
    if (!reason.empty())
        return reason;
    const AVCodec *codec = avcodec_find_encoder_by_name(choice.encoder.c_str());
    const AVPixelFormat format = modernPictureFormat(request_, codec);
    int error = 0;
    CodecPtr encoder = makeVideoEncoder(choice.encoder, device.get(), format, error);
    FramePtr frame = makeFrame();
    if (encoder && frame) {
        frame->width = picture_.width;
        frame->height = picture_.height;
        frame->format = format;
        frame->pts = 0;
        error = av_frame_get_buffer(frame.get(), 0);
    }
    if (encoder && error >= 0) {
        ptrdiff_t lines[4] = {};
        for (int plane = 0; plane < 4; ++plane)
            lines[plane] = frame->linesize[plane];
        av_image_fill_black(frame->data, lines, format, AVCOL_RANGE_MPEG, frame->width,
                            frame->height);
        FramePtr uploaded;
        error = uploadFor(encoder.get(), frame.get(), uploaded);
        if (error >= 0)
            error = avcodec_send_frame(encoder.get(), uploaded ? uploaded.get() : frame.get());
        if (error >= 0)
            error = avcodec_send_frame(encoder.get(), nullptr);
        PacketPtr packet = makePacket();
        bool encoded = false;
        while (error >= 0 && (error = avcodec_receive_packet(encoder.get(), packet.get())) >= 0) {
            encoded = true;
            av_packet_unref(packet.get());
        }
        if (error == AVERROR_EOF)
            return encoded ? std::string() : "it gave no picture";
    }
    return errorText(error);
}

bool Conversion::openVideoEncoder() {
    chooseEncoder();
    // An HDR source is tone-mapped for an 8-bit encoder; a 10-bit one keeps
    // it HDR and is told so.
    if (needsToneMapping(hdr_, picture_.format)) {
        picture_.toneMapFrom = hdr_.colour;
        toneMapper_ = std::make_unique<ToneMapper>();
    } else {
        hdrSignal_ = hdrSignal(hdr_);
    }
    int error = 0;
    videoEncoder_ = makeVideoEncoder(error);
    AVCodecContext *encoder = videoEncoder_.get();
    videoOut_ = encoder ? avformat_new_stream(muxer_.get(), nullptr) : nullptr;
    if (videoOut_) {
        error = avcodec_parameters_from_context(videoOut_->codecpar, encoder);
        videoOut_->time_base = encoder->time_base;
        videoOut_->avg_frame_rate = picture_.rate;
        videoOut_->sample_aspect_ratio = encoder->sample_aspect_ratio;
        // Players of Apple's kind take HEVC in MP4 only under this tag.
        if (encoder->codec_id == AV_CODEC_ID_HEVC)
            videoOut_->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    }
    if (error < 0 || !videoOut_) {
        fail("Cannot start the " + encoderName_ + " encoder: " + errorText(error));
        return false;
    }
    // Also tells, before any part starts, whether the pictures can be made
    // in the encoder's format and, where they are to be, tone-mapped.
    std::string reason;
    if (videoFilter_.build(videoIn_->time_base, picture_, toneMapper_.get(), reason) < 0) {
        fail(reason);
        return false;
    }
    videoChoice_ = pictureChoice();
    return true;
}

} // namespace orvo::encoder
