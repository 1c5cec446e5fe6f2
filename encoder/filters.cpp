/*
 * Builds FFmpeg filter graphs that bring decoded frames to the size, turn, rate, pixel or sample
 * format and volume the encoder takes, then moves frames through them. buildVideo and buildAudio
 * record the first frame's properties, write the buffer source's argument string and a chain of
 * filters as text, and hand both to build, which links source, chain and sink into one graph. fits
 * compares later frames with the recorded properties. push, close and pull then feed frames into
 * that graph and take the converted ones out.
 */
#include "filters.h"

#include "status.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace orvo::encoder {
namespace {

// Writes num/den as text, e.g. {30000, 1001} gives "30000/1001", the form the buffer and fps
// filters parse.
std::string rational(AVRational q) {
    return std::to_string(q.num) + "/" + std::to_string(q.den);
}

// A layout of unspecified order carries only a channel count, so it is replaced by the default
// layout for that count before being described. The work is done on a local copy, uninitialised
// afterwards, so the caller's layout is untouched; the text is cut at 127 characters.
std::string layoutText(const AVChannelLayout &layout) {
    AVChannelLayout native{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&native, layout.nb_channels);
    else
        av_channel_layout_copy(&native, &layout);
    char text[128] = {};
    av_channel_layout_describe(&native, text, sizeof text);
    av_channel_layout_uninit(&native);
    return text;
}

} // namespace

// The first frame's width, height and format are kept for fits. A frame without a sample aspect
// (numerator 0) is described to the graph as having square pixels.
int FilterChain::buildVideo(const AVFrame *first, AVRational timeBase, const PictureShape &shape,
                            std::string &reason) {
    width_ = first->width;
    height_ = first->height;
    format_ = first->format;
    const AVRational aspect =
        first->sample_aspect_ratio.num ? first->sample_aspect_ratio : AVRational{1, 1};
    const std::string arguments = "video_size=" + std::to_string(width_) + "x" +
                                  std::to_string(height_) + ":pix_fmt=" + std::to_string(format_) +
                                  ":time_base=" + rational(timeBase) +
                                  ":pixel_aspect=" + rational(aspect);
    // The scaled picture is the frame less its pads, e.g. a 1280x720 frame with 140 on each side
    // scales the picture to 1000x720.
    const int innerWidth = shape.width - shape.padLeft - shape.padRight;
    const int innerHeight = shape.height - shape.padTop - shape.padBottom;
    // Dropping frames before scaling saves work; repeating them after it does.
    const std::string fps =
        "fps=fps=" + rational(shape.rate) + (shape.resumes ? "," : ":start_time=0,");
    // An unknown source rate (numerator 0) or a picked clip keeps the rate change after the
    // scaler; only a source faster than the output, e.g. 50 to 25, moves it in front.
    const bool fewerFrames =
        !shape.picked && shape.sourceRate.num && av_cmp_q(shape.sourceRate, shape.rate) > 0;
    std::string chain = "trim=start=0,";
    if (fewerFrames)
        chain += fps;
    // Turning comes before scaling, so the scale sizes are those of the upright picture; a half
    // turn is done as two flips.
    if (shape.rotation == 90)
        chain += "transpose=dir=clock,";
    else if (shape.rotation == 270)
        chain += "transpose=dir=cclock,";
    else if (shape.rotation == 180)
        chain += "hflip,vflip,";
    // setsar=1 marks the scaled pixels square, whatever aspect the input declared.
    chain += "scale=w=" + std::to_string(innerWidth) + ":h=" + std::to_string(innerHeight) +
             ":flags=" + shape.scaler + ",setsar=1,";
    // The pad filter is added only when some pad is not zero.
    if (innerWidth != shape.width || innerHeight != shape.height)
        chain += "pad=w=" + std::to_string(shape.width) + ":h=" + std::to_string(shape.height) +
                 ":x=" + std::to_string(shape.padLeft) + ":y=" + std::to_string(shape.padTop) +
                 ":color=black,";
    if (!fewerFrames)
        chain += fps;
    // The last filter forces the encoder's pixel format, so the sink delivers nothing else.
    chain += std::string("format=pix_fmts=") + av_get_pix_fmt_name(shape.format);
    return build("buffer", arguments, "buffersink", chain, reason);
}

int FilterChain::buildAudio(const AVFrame *first, AVRational timeBase, const SoundShape &shape,
                            std::string &reason) {
    format_ = first->format;
    sampleRate_ = first->sample_rate;
    // The previous layout is released first, so building again on the same chain does not leak it;
    // a nonzero sampleRate_ is what later tells fits this graph is for sound.
    av_channel_layout_uninit(&layout_);
    av_channel_layout_copy(&layout_, &first->ch_layout);
    const std::string arguments =
        "time_base=" + rational(timeBase) + ":sample_rate=" + std::to_string(sampleRate_) +
        ":sample_fmt=" + av_get_sample_fmt_name(static_cast<AVSampleFormat>(format_)) +
        ":channel_layout=" + layoutText(layout_);
    // The resampler keeps the sound continuous from 0: silence before a late
    // start and in gaps, overlaps cut, so its times never go back.
    std::string chain =
        "atrim=start=0,aresample=" + std::to_string(shape.sampleRate) +
        ":async=1:first_pts=0,aformat=sample_fmts=" + av_get_sample_fmt_name(shape.format) +
        ":sample_rates=" + std::to_string(shape.sampleRate) +
        ":channel_layouts=" + layoutText(shape.layout);
    // The volume filter is added only when the level differs from 1.
    if (shape.volume != 1.0)
        chain += ",volume=volume=" + fixedText(shape.volume, 6);
    const int error = build("abuffer", arguments, "abuffersink", chain, reason);
    // With a frame size set, the sink hands out frames of exactly that many samples, except
    // possibly the last, which an encoder with a fixed frame size needs.
    if (error >= 0 && shape.frameSize > 0)
        av_buffersink_set_frame_size(sink_, shape.frameSize);
    return error;
}

int FilterChain::build(const char *source, const std::string &arguments, const char *sink,
                       const std::string &chain, std::string &reason) {
    // Resetting frees any earlier graph, so a rebuild replaces it.
    graph_.reset(avfilter_graph_alloc());
    if (!graph_)
        return AVERROR(ENOMEM);
    graph_->nb_threads = 1;
    int error = avfilter_graph_create_filter(&source_, avfilter_get_by_name(source), "in",
                                             arguments.c_str(), nullptr, graph_.get());
    if (error >= 0)
        error = avfilter_graph_create_filter(&sink_, avfilter_get_by_name(sink), "out", nullptr,
                                             nullptr, graph_.get());
    // outputs stands for the source's open pad labelled "in" and inputs for the sink's pad "out";
    // parsing joins the chain text between the two.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    if (error >= 0 && (!outputs || !inputs))
        error = AVERROR(ENOMEM);
    if (error >= 0) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        error = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    }
    // Both lists are freed on every path, success or failure.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (error >= 0)
        error = avfilter_graph_config(graph_.get(), nullptr);
    // On failure the graph is dropped, so built() reports false, and the reason quotes the chain
    // that failed.
    if (error < 0) {
        reason = "Cannot set up the filters \"" + chain + "\": " + errorText(error);
        graph_.reset();
    }
    return error;
}

bool FilterChain::fits(const AVFrame *frame) const {
    if (frame->format != format_)
        return false;
    // Only a sound graph sets sampleRate_, so sound compares rate and layout and pictures compare
    // size; both compare the format.
    if (sampleRate_)
        return frame->sample_rate == sampleRate_ &&
               av_channel_layout_compare(&frame->ch_layout, &layout_) == 0;
    return frame->width == width_ && frame->height == height_;
}

int FilterChain::push(AVFrame *frame) {
    return av_buffersrc_add_frame(source_, frame);
}

int FilterChain::close(int64_t pts) {
    // AV_BUFFERSRC_FLAG_PUSH makes the graph process what it holds at once, so the last frames are
    // ready to pull.
    return av_buffersrc_close(source_, pts, AV_BUFFERSRC_FLAG_PUSH);
}

int FilterChain::pull(AVFrame *frame) {
    return av_buffersink_get_frame(sink_, frame);
}

AVRational FilterChain::outputTimeBase() const {
    // The sink's time base can differ from the one given to the source, since the filters may
    // change it.
    return av_buffersink_get_time_base(sink_);
}

} // namespace orvo::encoder
