#include "pictureplan.h"

#include "geometry.h"
#include "picturedecoder.h"
#include "videosettings.h"

extern "C" {
#include <libavutil/imgutils.h>
}
#include <algorithm>
#include <climits>
#include <cmath>

namespace orvo::encoder {
namespace {

// The source's frame rate; {0, 1} when it gives no usable one.
AVRational usableFrameRate(const AVStream *stream) {
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120)
            return rate;
    return {0, 1};
}

AVRational sourceFrameRate(const AVStream *stream) {
    const AVRational rate = usableFrameRate(stream);
    return rate.num ? rate : AVRational{25, 1};
}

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

bool PicturePlan::chooseHardware() {
    if (request_.hardware)
        hardware_ = hardwareChoices(request_.videoCodec, thisMachine());
    return !hardware_.empty();
}

bool PicturePlan::plan() {
    const AVStream *source = reader_.picture();
    int shownWidth = 0, shownHeight = 0;
    displaySize(source, shownWidth, shownHeight);
    shape_.width = request_.width ? request_.width : shownWidth & ~1;
    shape_.height = request_.height ? request_.height : shownHeight & ~1;
    if (request_.fitWidth)
        fitInBox(shownWidth, shownHeight, request_.fitWidth, request_.fitHeight, shape_.width,
                 shape_.height);
    shape_.padTop = request_.padTop;
    shape_.padBottom = request_.padBottom;
    shape_.padLeft = request_.padLeft;
    shape_.padRight = request_.padRight;
    if (shape_.width < 2 || shape_.height < 2) {
        run_.fail("The source's picture has no size");
        return false;
    }
    if (shape_.padLeft + shape_.padRight > shape_.width - 2 ||
        shape_.padTop + shape_.padBottom > shape_.height - 2) {
        run_.fail("The pads leave no room for the picture");
        return false;
    }
    shape_.sourceRate = sourceFrameRate(source);
    shape_.fullRange = keepsFullRange(request_, source->codecpar);
    shape_.rotation = uprightRotation(source);
    AVRational rate = request_.frameRate.num
                          ? AVRational{request_.frameRate.num, request_.frameRate.den}
                          : shape_.sourceRate;
    // The ceiling: a source above it, or without a rate of its own, gets it.
    const AVRational ceiling{request_.maxRate.num, request_.maxRate.den};
    if (ceiling.num && (!usableFrameRate(source).num || av_cmp_q(rate, ceiling) > 0))
        rate = ceiling;
    // mpeg4 counts time in at most 16 bits.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
    shape_.rate = rate;
    if (request_.length > 0)
        limit_ = std::max<int64_t>(1, std::llround(request_.length * av_q2d(rate)));

    const int innerWidth = shape_.width - shape_.padLeft - shape_.padRight;
    const int innerHeight = shape_.height - shape_.padTop - shape_.padBottom;
    int uprightWidth = source->codecpar->width, uprightHeight = source->codecpar->height;
    if (shape_.rotation % 180)
        std::swap(uprightWidth, uprightHeight);
    // Shrunk to half or less, averaging is as good as bicubic and cheaper.
    // Less than that, its box is narrower than a pixel's spacing and blurs:
    // 1080p to 720p scored 0.0013 of SSIM under bicubic against a lanczos or
    // spline reference, 1.1 dB of PSNR, for 2 % more bits at the same CRF.
    // The deblocking filter's work is averaged away there too; skipping it
    // saves a fifth of an H.264 decode. Not in HDR pictures: the references
    // left undeblocked drift from the coded ones up to each key frame, and
    // the tone curve magnifies it.
    const bool shrunk = 2 * innerWidth <= uprightWidth && 2 * innerHeight <= uprightHeight;
    if (shrunk)
        shape_.scaler = SWS_AREA;
    loopFilter_ = shrunk && !isHdr(source) ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    lowres_ = reducedDecoding(source, innerWidth, innerHeight);
    return true;
}

// An HDR source's colours as its coded stream says them, and the mastering
// display and light levels that only its SEI messages may carry, come with
// its first picture: decoded from where the conversion starts (the seek to
// a cut's start has decoded it), then the reader is set back. A source
// that cannot be read again (a pipe) is described by its stream alone.
bool PicturePlan::planHdr(SourceReader &reader, PictureDecoder &decoder) {
    if (!isHdr(reader.picture()))
        return true;
    if (!reader.hasFirstFrame() && (reader.format()->pb->seekable & AVIO_SEEKABLE_NORMAL)) {
        reader.firstPicture(decoder);
        decoder.flush();
        if (!reader.rewind())
            return false;
    }
    const FramePtr first = reader.takeFirstFrame();
    hdr_ = hdrSourceOf(reader.picture(), first.get());
    return true;
}

// What the encoder's pictures are.
ColourFields PicturePlan::pictureColour() const {
    if (shape_.toneMapFrom)
        return kToneMapped;
    if (hdrSignal_.colour != ColourFields{})
        return hdrSignal_.colour;
    return colourOf(reader_.picture()->codecpar);
}

CodecPtr PicturePlan::makeEncoder(int &error) const {
    return makeEncoder(encoderName_, encoderDevice_.get(), shape_.format, error);
}

CodecPtr PicturePlan::makeEncoder(const std::string &name, AVBufferRef *device,
                                  AVPixelFormat format, int &error) const {
    const AVStream *source = reader_.picture();
    const AVCodec *codec = avcodec_find_encoder_by_name(name.c_str());
    CodecPtr made(avcodec_alloc_context3(codec));
    AVCodecContext *encoder = made.get();
    if (!encoder) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    encoder->width = shape_.width;
    encoder->height = shape_.height;
    encoder->sample_aspect_ratio = {1, 1};
    encoder->pix_fmt = format;
    encoder->time_base = av_inv_q(shape_.rate);
    encoder->framerate = shape_.rate;
    int64_t bitRate = request_.videoBitRate ? request_.videoBitRate : source->codecpar->bit_rate;
    if (bitRate <= 0 && reader_.format()->bit_rate > 0)
        bitRate = reader_.format()->bit_rate * 9 / 10;
    encoder->bit_rate = bitRate > 0 ? std::clamp<int64_t>(bitRate, 32000, 40000000) : 1000000;
    // The default tolerance lets a short clip drift far from the asked rate;
    // a part of a few seconds, whose rate control starts afresh, came out
    // 5-20 % above it with a second's bits, 1-3 % with a quarter second's.
    // Constant quality has no rate to keep to.
    const int64_t tolerance = inParts_ ? encoder->bit_rate / 4 : encoder->bit_rate;
    if (request_.crf < 0)
        encoder->bit_rate_tolerance = static_cast<int>(std::min<int64_t>(tolerance, INT_MAX));
    AVDictionary *options = nullptr;
    if (modernEncoder(name)) {
        setUpModernEncoder(encoder, &options,
                           {request_, source->codecpar, encoder->bit_rate, inParts_,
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
        encoder->thread_count = request_.bitexact || inParts_ ? 1 : 0;
        // Tone-mapped pictures say what they now are; others leave the
        // older devices' files as they always were.
        if (shape_.toneMapFrom)
            setColour(encoder, kToneMapped);
    }
    if (muxer_.globalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (request_.bitexact)
        encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (error >= 0) {
        const std::unique_lock<std::mutex> held = holdIfSvtAv1(codec);
        error = avcodec_open2(encoder, codec, &options);
    }
    av_dict_free(&options);
    return error < 0 ? nullptr : std::move(made);
}

// The request's encoder, or the first hardware one that passes its trial.
void PicturePlan::chooseEncoder() {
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
    shape_.format = modernEncoder(encoderName_) ? modernPictureFormat(request_, codec)
                    : codec->pix_fmts           ? codec->pix_fmts[0]
                                                : AV_PIX_FMT_YUV420P;
}

// Encodes one black picture of the clip's size with a hardware encoder set
// up as for the clip: empty when a packet came out, else why not.
std::string PicturePlan::tryHardware(const HardwareChoice &choice) const {
    std::string reason;
    BufferPtr device(openDevice(choice, reason));
    if (!reason.empty())
        return reason;
    const AVCodec *codec = avcodec_find_encoder_by_name(choice.encoder.c_str());
    const AVPixelFormat format = modernPictureFormat(request_, codec);
    int error = 0;
    CodecPtr encoder = makeEncoder(choice.encoder, device.get(), format, error);
    FramePtr frame = makeFrame();
    if (encoder && frame) {
        frame->width = shape_.width;
        frame->height = shape_.height;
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

bool PicturePlan::openEncoder(bool inParts) {
    inParts_ = inParts;
    chooseEncoder();
    // An HDR source is tone-mapped for an 8-bit encoder; a 10-bit one keeps
    // it HDR and is told so.
    if (needsToneMapping(hdr_, shape_.format)) {
        shape_.toneMapFrom = hdr_.colour;
        toneMapper_ = std::make_unique<ToneMapper>();
    } else {
        hdrSignal_ = hdrSignal(hdr_);
    }
    int error = 0;
    encoder_ = makeEncoder(error);
    AVCodecContext *encoder = encoder_.get();
    stream_ = encoder ? muxer_.addStream() : nullptr;
    if (stream_) {
        error = avcodec_parameters_from_context(stream_->codecpar, encoder);
        stream_->time_base = encoder->time_base;
        stream_->avg_frame_rate = shape_.rate;
        stream_->sample_aspect_ratio = encoder->sample_aspect_ratio;
        // Players of Apple's kind take HEVC in MP4 only under this tag.
        if (encoder->codec_id == AV_CODEC_ID_HEVC)
            stream_->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    }
    if (error < 0 || !stream_) {
        run_.fail("Cannot start the " + encoderName_ + " encoder: " + errorText(error));
        return false;
    }
    return true;
}

PictureChoice PicturePlan::choice() const {
    return PictureChoice(reader_.picture(), shape_.rate, frameLength());
}

int64_t PicturePlan::frameLength() const {
    return std::max<int64_t>(
        1, av_rescale_q(1, av_inv_q(shape_.sourceRate), reader_.picture()->time_base));
}

} // namespace orvo::encoder
