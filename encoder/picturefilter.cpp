/*
 * Shapes decoded pictures into the encoder's frame and retimes them to the output rate. push
 * shapes each frame at once (scaled, tone-mapped where the source is HDR, turned by quarter turns,
 * and set inside black pads) and queues it with its output tick. pull then hands out one frame per
 * output tick, repeating a frame until its successor is due and dropping one whose successor is
 * due by the same tick; close sets the tick the input ends at. Scaler wraps one swscale context,
 * remade whenever its inputs change. build chooses the turn and map formats and opens the tone
 * mapper; reshape rebuilds for a new shape but keeps the output tick count.
 */
#include "picturefilter.h"

#include "geometry.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}
#include <algorithm>

namespace orvo::encoder {
namespace {

// The YUVJ formats are full range; this picks which black fills the pads.
bool fullRange(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// Whether a quarter turn of each plane keeps the format's shape: its
// chroma is as wide as it is high, and each element is whole bytes.
bool turnsWhole(const AVPixFmtDescriptor *format) {
    // For example, 4:2:0 has both shifts 1 and turns as it is, while 4:2:2 (shifts 1 and 0) would
    // come out as 4:4:0, so build turns it in YUV444P instead.
    return format->log2_chroma_w == format->log2_chroma_h &&
           !(format->flags &
             (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL));
}

// The bytes of one element of a plane.
int planeBytes(const AVPixFmtDescriptor *format, int plane) {
    // The widest step among the plane's components: NV12's plane 1 holds U and V interleaved with
    // a step of 2, so it gives 2 bytes.
    int bytes = 0;
    for (int c = 0; c < format->nb_components; ++c)
        if (format->comp[c].plane == plane)
            bytes = std::max(bytes, format->comp[c].step);
    return bytes;
}

// Planes 1 and 2 are the ones the chroma shifts apply to, as libavutil
// counts them (a format without smaller chroma has shifts of 0).
bool chromaPlane(int plane) {
    return plane == 1 || plane == 2;
}

// Turns every plane of from into planes (room for the turned shape).
void turnPicture(const AVFrame *from, uint8_t *const planes[4], const int strides[4],
                 int rotation) {
    const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(AVPixelFormat(from->format));
    // Stops at the first plane without data, so a format's unused planes are never touched.
    for (int plane = 0; plane < 4 && from->data[plane]; ++plane) {
        const bool chroma = chromaPlane(plane);
        // Rounded up, as libavutil sizes chroma: a width of 1921 at 4:2:0 gives 961 chroma
        // columns.
        const int width = chroma ? AV_CEIL_RSHIFT(from->width, format->log2_chroma_w) : from->width;
        const int height =
            chroma ? AV_CEIL_RSHIFT(from->height, format->log2_chroma_h) : from->height;
        turnPlane(from->data[plane], from->linesize[plane], width, height,
                  planeBytes(format, plane), rotation, planes[plane], strides[plane]);
    }
}

// Null when the frame or its buffer cannot be had; each caller turns that into ENOMEM.
FramePtr pictureFrame(int width, int height, AVPixelFormat format) {
    FramePtr frame = makeFrame();
    if (!frame)
        return frame;
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        frame.reset();
    return frame;
}

} // namespace

int PictureFilter::Scaler::run(const AVFrame *from, uint8_t *const planes[4], const int strides[4],
                               int width, int height, AVPixelFormat format, int flags,
                               bool fullOut) {
    // Phones and cameras mark full-range pictures on the frame only.
    const bool full = from->color_range == AVCOL_RANGE_JPEG;
    // Every input that shapes the context is in the key. key_ starts zeroed and context_ null, so
    // the first call always builds the context.
    const int key[9] = {from->width, from->height, from->format, width,  height,
                        format,      flags,        full,         fullOut};
    if (!context_ || !std::equal(key, key + 9, key_)) {
        sws_freeContext(context_);
        context_ = sws_getContext(from->width, from->height, AVPixelFormat(from->format), width,
                                  height, format, flags, nullptr, nullptr, nullptr);
        if (!context_)
            return AVERROR(EINVAL);
        std::copy(key, key + 9, key_);
        int *inverse = nullptr, *table = nullptr;
        int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
        // The range flags are forced to full only on the side that is full; the other keeps what
        // swscale chose. If the details cannot be read, the context stays as made.
        if ((full || fullOut) &&
            sws_getColorspaceDetails(context_, &inverse, &sourceFull, &table, &targetFull,
                                     &brightness, &contrast, &saturation) >= 0)
            sws_setColorspaceDetails(context_, inverse, full ? 1 : sourceFull, table,
                                     fullOut ? 1 : targetFull, brightness, contrast, saturation);
    }
    const int lines =
        sws_scale(context_, from->data, from->linesize, 0, from->height, planes, strides);
    // sws_scale gives the height it wrote; 0 or less counts as failure.
    return lines > 0 ? 0 : AVERROR(EINVAL);
}

int PictureFilter::build(AVRational timeBase, const PictureShape &shape, ToneMapper *mapper,
                         std::string &reason) {
    const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(shape.format);
    if (!format || !sws_isSupportedOutput(shape.format)) {
        reason = std::string("Cannot make pictures in the encoder's format (") +
                 (format ? format->name : "none") + ")";
        return AVERROR(EINVAL);
    }
    timeBase_ = timeBase;
    shape_ = shape;
    turnFormat_ = turnsWhole(format) ? shape.format : AV_PIX_FMT_YUV444P;
    // A resuming part leaves next_ unknown until pull takes it from its first frame's tick;
    // otherwise output ticks count from 0.
    next_ = shape.resumes ? AV_NOPTS_VALUE : 0;
    mapper_ = shape.toneMapFrom ? mapper : nullptr;
    if (!mapper_)
        return 0;
    // Mapped at the stored shape, where a turn comes after; an odd size
    // takes 4:4:4, which the converter (or the turn's) makes the encoder's.
    const int innerWidth = shape.width - shape.padLeft - shape.padRight;
    const int innerHeight = shape.height - shape.padTop - shape.padBottom;
    // A quarter turn maps at the stored shape: a 1080x1920 inner picture with rotation 90 is
    // mapped at 1920x1080.
    const bool quarter = shape.rotation % 180 != 0;
    const int width = quarter ? innerHeight : innerWidth;
    const int height = quarter ? innerWidth : innerHeight;
    const AVPixelFormat made = shape.rotation ? turnFormat_ : shape.format;
    mapFormat_ = chromaFits(made, width, height) ? made : AV_PIX_FMT_YUV444P;
    // The turn then reads the mapper's pictures, so its format follows mapFormat_, and shape
    // converts after the turn only if that differs from the encoder's.
    if (shape.rotation)
        turnFormat_ = mapFormat_;
    return mapper_->open(width, height, toneMapInput(width, height), *shape.toneMapFrom, mapFormat_,
                         reason)
               ? 0
               : AVERROR(EINVAL);
}

int PictureFilter::reshape(const PictureShape &shape, std::string &reason) {
    // build would reset next_ to 0 or AV_NOPTS_VALUE; keeping it lets a joined clip's ticks run on
    // across a change of shape.
    const int64_t next = next_;
    // These are sized for the old shape and are only made again while null.
    stored_.reset();
    turned_.reset();
    hdrScaled_.reset();
    const int error = build(timeBase_, shape, mapper_, reason);
    next_ = next;
    return error;
}

int64_t outputTick(int64_t pts, AVRational timeBase, AVRational rate) {
    // Rounded to the nearest tick, halves away from zero; PASS_MINMAX lets AV_NOPTS_VALUE through
    // unchanged. At 30000/1001 with a 1/30000 base, pts 1001 gives tick 1.
    return av_rescale_q_rnd(pts, timeBase, av_inv_q(rate),
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

int64_t PictureFilter::tick(int64_t pts) const {
    return outputTick(pts, timeBase_, shape_.rate);
}

int PictureFilter::push(AVFrame *frame) {
    FramePtr shaped;
    // Frames before the cut's start are not shown.
    const int error = ended_ || frame->pts < 0 ? 0 : shape(frame, shaped);
    if (shaped) {
        shaped->pts = tick(frame->pts);
        waiting_.push_back(std::move(shaped));
    }
    // The source is let go whether it was shaped, dropped or failed.
    av_frame_unref(frame);
    return error;
}

void PictureFilter::close(int64_t pts) {
    ended_ = true;
    end_ = tick(pts);
}

// Trace with frames at ticks 0 and 3 and next_ 0: the first goes out at ticks 0, 1 and 2, as it
// stays at the front until waiting_[1] <= next_ drops it at tick 3.
int PictureFilter::pull(AVFrame *frame) {
    for (;;) {
        if (waiting_.empty())
            return ended_ ? AVERROR_EOF : AVERROR(EAGAIN);
        if (waiting_.size() < 2 && !ended_)
            return AVERROR(EAGAIN); // the next frame says how long this one lasts
        if (next_ == AV_NOPTS_VALUE)
            next_ = waiting_.front()->pts;
        // A frame whose successor is due by the next tick is dropped, as is
        // what waits when the input ended by it.
        if ((waiting_.size() >= 2 && waiting_[1]->pts <= next_) || (ended_ && end_ <= next_)) {
            waiting_.pop_front();
            continue;
        }
        const int error = av_frame_ref(frame, waiting_.front().get());
        if (error < 0)
            return error;
        // Each tick gets exactly one frame, so gaps in the source are filled by repeats.
        frame->pts = next_++;
        return 0;
    }
}

// A source frame scaled, turned upright and inside its pads.
int PictureFilter::shape(const AVFrame *source, FramePtr &shaped) {
    FramePtr out = pictureFrame(shape_.width, shape_.height, shape_.format);
    if (!out)
        return AVERROR(ENOMEM);
    const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(shape_.format);
    const int innerWidth = shape_.width - shape_.padLeft - shape_.padRight;
    const int innerHeight = shape_.height - shape_.padTop - shape_.padBottom;
    // Only padded frames need black; otherwise the scaler writes every pixel.
    if (innerWidth != shape_.width || innerHeight != shape_.height) {
        ptrdiff_t lines[4];
        for (int plane = 0; plane < 4; ++plane)
            lines[plane] = out->linesize[plane];
        av_image_fill_black(out->data, lines, shape_.format,
                            fullRange(shape_.format) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG,
                            shape_.width, shape_.height);
    }
    // The picture's corner, on the chroma's grid.
    const int left = shape_.padLeft & ~((1 << format->log2_chroma_w) - 1);
    const int top = shape_.padTop & ~((1 << format->log2_chroma_h) - 1);
    uint8_t *planes[4] = {};
    int strides[4] = {};
    for (int plane = 0; plane < 4 && out->data[plane]; ++plane) {
        const bool chroma = chromaPlane(plane);
        const int x = chroma ? left >> format->log2_chroma_w : left;
        const int y = chroma ? top >> format->log2_chroma_h : top;
        // Pointers into the padded frame with its full strides, so each writer fills only the
        // inner rectangle.
        planes[plane] = out->data[plane] + ptrdiff_t(y) * out->linesize[plane] +
                        ptrdiff_t(x) * planeBytes(format, plane);
        strides[plane] = out->linesize[plane];
    }
    int error = 0;
    // Without a turn the picture is mapped straight at its inner size; a same-format result is
    // copied in, any other converted.
    if (shape_.rotation == 0 && mapper_) {
        FramePtr mapped;
        error = toneMap(source, innerWidth, innerHeight, mapped);
        if (error >= 0 && mapFormat_ == shape_.format)
            av_image_copy(planes, strides, const_cast<const uint8_t **>(mapped->data),
                          mapped->linesize, shape_.format, innerWidth, innerHeight);
        else if (error >= 0)
            error = converter_.run(mapped.get(), planes, strides, innerWidth, innerHeight,
                                   shape_.format, shape_.scaler, shape_.fullRange);
    } else if (shape_.rotation == 0) {
        error = scaler_.run(source, planes, strides, innerWidth, innerHeight, shape_.format,
                            shape_.scaler, shape_.fullRange);
    } else {
        const bool quarter = shape_.rotation % 180 != 0;
        const int storedWidth = quarter ? innerHeight : innerWidth;
        const int storedHeight = quarter ? innerWidth : innerHeight;
        const bool converted = turnFormat_ != shape_.format;
        // turned_ is made once at the upright inner size and reused; reshape clears it.
        if (converted && !turned_) {
            turned_ = pictureFrame(innerWidth, innerHeight, turnFormat_);
            if (!turned_)
                return AVERROR(ENOMEM);
            if (shape_.fullRange)
                turned_->color_range = AVCOL_RANGE_JPEG; // what the converter reads
        }
        FramePtr mapped;
        if (mapper_) {
            error = toneMap(source, storedWidth, storedHeight, mapped);
        } else {
            // stored_ is reused for each picture at the stored shape, in turnFormat_.
            if (!stored_)
                stored_ = pictureFrame(storedWidth, storedHeight, turnFormat_);
            if (!stored_)
                return AVERROR(ENOMEM);
            error = scaler_.run(source, stored_->data, stored_->linesize, storedWidth, storedHeight,
                                turnFormat_, shape_.scaler, shape_.fullRange);
        }
        // With a mapper the turn reads the mapped picture, which already is in turnFormat_ (build
        // set it to mapFormat_).
        const AVFrame *stored = mapper_ ? mapped.get() : stored_.get();
        if (error >= 0 && !converted) {
            turnPicture(stored, planes, strides, shape_.rotation); // into the pads
        } else if (error >= 0) {
            turnPicture(stored, turned_->data, turned_->linesize, shape_.rotation);
            error = converter_.run(turned_.get(), planes, strides, innerWidth, innerHeight,
                                   shape_.format, shape_.scaler, shape_.fullRange);
        }
    }
    if (error < 0)
        return error;
    // The output's pixels are marked square.
    out->sample_aspect_ratio = {1, 1};
    shaped = std::move(out);
    return 0;
}

// An HDR picture scaled to width x height in 16 bits and its own range,
// then tone-mapped into mapFormat_.
int PictureFilter::toneMap(const AVFrame *source, int width, int height, FramePtr &mapped) {
    if (!hdrScaled_)
        hdrScaled_ = pictureFrame(width, height, toneMapInput(width, height));
    // The mapper lets its reference of the last picture go as it maps it;
    // should it keep one, the next picture goes elsewhere.
    if (!hdrScaled_ || av_frame_make_writable(hdrScaled_.get()) < 0)
        return AVERROR(ENOMEM);
    // The scale keeps the source's own range, as the mapper expects its input in it.
    const bool full = source->color_range == AVCOL_RANGE_JPEG;
    int error = scaler_.run(source, hdrScaled_->data, hdrScaled_->linesize, width, height,
                            AVPixelFormat(hdrScaled_->format), shape_.scaler, full);
    mapped = makeFrame();
    if (error >= 0 && !mapped)
        error = AVERROR(ENOMEM);
    // The mapper's failure text goes into reason_, which filterPicture reports when non-empty.
    return error < 0 ? error : mapper_->run(hdrScaled_.get(), mapped.get(), reason_);
}

} // namespace orvo::encoder
