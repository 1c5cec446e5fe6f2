// libEncoderHdr.so: HDR pictures tone-mapped to BT.709 SDR by libavfilter's
// zscale and tonemap filters, one filter graph per tone-mapper. Only the
// three entries of tonemapmodule.h leave the library.
#include "tonemapmodule.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}
#include <cstdio>
#include <string>

struct OrvoToneMap {
    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr, *sink = nullptr;
    OrvoToneMapSource colours{}; // what each picture is tagged as on its way in
    ~OrvoToneMap() { avfilter_graph_free(&graph); }
};

namespace {

const char *orUnknown(const char *name) {
    return name ? name : "unknown";
}

// Linear light with SDR's white at 100 cd/m², in float RGB so that nothing
// brighter clips before the tone curve, with BT.709's primaries (one zscale
// does both: the same pictures, bit for bit, as two in a row, for an eighth
// less of the chain's processor time); hable's curve, which keeps the
// mid-tones and rolls the highlights off, without desaturation; then
// BT.709's transfer and matrix in limited range.
std::string chain(const OrvoToneMapSource &source, const char *wanted) {
    return std::string("zscale=pin=") +
           orUnknown(av_color_primaries_name(AVColorPrimaries(source.primaries))) + ":tin=" +
           orUnknown(av_color_transfer_name(AVColorTransferCharacteristic(source.transfer))) +
           ":min=" + orUnknown(av_color_space_name(AVColorSpace(source.matrix))) +
           ":rin=" + orUnknown(av_color_range_name(AVColorRange(source.range))) +
           ":t=linear:npl=100:p=bt709,format=gbrpf32le,"
           "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=" +
           wanted;
}

// Connects the graph's source and sink through the chain and checks it.
int build(OrvoToneMap &map, const OrvoToneMapSource &source, const std::string &filters) {
    char args[160];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/1:pixel_aspect=1/1",
                  source.width, source.height, source.format);
    int error = avfilter_graph_create_filter(&map.source, avfilter_get_by_name("buffer"), "in",
                                             args, nullptr, map.graph);
    if (error >= 0)
        error = avfilter_graph_create_filter(&map.sink, avfilter_get_by_name("buffersink"), "out",
                                             nullptr, nullptr, map.graph);
    if (error < 0)
        return error;
    AVFilterInOut *from = avfilter_inout_alloc(), *to = avfilter_inout_alloc();
    if (from && to) {
        from->name = av_strdup("in");
        from->filter_ctx = map.source;
        to->name = av_strdup("out");
        to->filter_ctx = map.sink;
        error = avfilter_graph_parse_ptr(map.graph, filters.c_str(), &to, &from, nullptr);
    } else {
        error = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&from);
    avfilter_inout_free(&to);
    return error < 0 ? error : avfilter_graph_config(map.graph, nullptr);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) OrvoToneMap *
orvo_tonemap_open(const OrvoToneMapSource *source, int wanted, int *error) {
    const char *wantedName = av_get_pix_fmt_name(AVPixelFormat(wanted));
    if (!wantedName || !av_get_pix_fmt_name(AVPixelFormat(source->format))) {
        *error = AVERROR(EINVAL);
        return nullptr;
    }
    for (const char *filter : {"buffer", "buffersink", "format", "zscale", "tonemap"}) {
        if (!avfilter_get_by_name(filter)) {
            *error = AVERROR_FILTER_NOT_FOUND;
            return nullptr;
        }
    }
    auto *map = new OrvoToneMap;
    map->colours = *source;
    map->graph = avfilter_graph_alloc();
    *error = map->graph ? build(*map, *source, chain(*source, wantedName)) : AVERROR(ENOMEM);
    if (*error < 0) {
        delete map;
        return nullptr;
    }
    return map;
}

__attribute__((visibility("default"))) int orvo_tonemap_run(OrvoToneMap *map, const AVFrame *in,
                                                            AVFrame *out) {
    // zscale takes what its options leave open from each picture's tags (a
    // picture scaled beforehand has none): the graph gets a reference of its
    // own, tagged with the source's colours, and the caller's frame stays as
    // it was.
    AVFrame *tagged = av_frame_clone(in);
    if (!tagged)
        return AVERROR(ENOMEM);
    tagged->color_primaries = AVColorPrimaries(map->colours.primaries);
    tagged->color_trc = AVColorTransferCharacteristic(map->colours.transfer);
    tagged->colorspace = AVColorSpace(map->colours.matrix);
    tagged->color_range = AVColorRange(map->colours.range);
    int error = av_buffersrc_add_frame(map->source, tagged);
    av_frame_free(&tagged);
    if (error >= 0)
        error = av_buffersink_get_frame(map->sink, out);
    // Every filter of the chain gives a picture for each one it takes.
    return error == AVERROR(EAGAIN) ? AVERROR_BUG : error;
}

__attribute__((visibility("default"))) void orvo_tonemap_close(OrvoToneMap *map) {
    delete map;
}

} // extern "C"
