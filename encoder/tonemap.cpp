/*
 * Loads the tone-mapping module with dlopen from the folder holding this code and looks up its
 * three entry points; ToneMapper drives them. open builds a map for one source size, format and
 * colour set, run feeds pictures through it and rebuilds it when they change, and close releases
 * it. The module is one function-local static shared by every mapper, while each map belongs to
 * one ToneMapper.
 */
#include "tonemap.h"

extern "C" {
#include <libavutil/pixdesc.h>
}
#include <cstdlib>
#include <dlfcn.h>

namespace orvo::encoder {
namespace {

constexpr const char *kModuleName = "libEncoderHdr.so";

// The folder of the file this function was loaded from, whole: a program
// started by a relative name is known by that name.
std::string ownFolder() {
    Dl_info info{};
    // dladdr on this function's own address names the file it came from, and realpath makes that
    // name absolute, so "/opt/app/libEncoder.so" gives "/opt/app".
    char *file = dladdr(reinterpret_cast<void *>(&ownFolder), &info) && info.dli_fname
                     ? realpath(info.dli_fname, nullptr)
                     : nullptr;
    // When either lookup fails, "./" cut at its last slash gives ".", the working folder.
    const std::string path = file ? file : "./";
    // realpath's buffer is allocated with malloc, so it is released with free; free on null does
    // nothing.
    std::free(file);
    return path.substr(0, path.find_last_of('/'));
}

const char *nameOf(AVPixelFormat format) {
    const char *name = av_get_pix_fmt_name(format);
    return name ? name : "an unknown format";
}

const char *nameOf(AVColorTransferCharacteristic transfer) {
    const char *name = av_color_transfer_name(transfer);
    return name ? name : "an unknown transfer";
}

} // namespace

bool chromaFits(AVPixelFormat format, int width, int height) {
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(format);
    // For YUV420P16 both shifts are 1, so a width of 1921 leaves 1921 % 2 = 1 and fails;
    // toneMapInput then picks YUV444P16.
    return descriptor && width % (1 << descriptor->log2_chroma_w) == 0 &&
           height % (1 << descriptor->log2_chroma_h) == 0;
}

AVPixelFormat toneMapInput(int width, int height) {
    return chromaFits(AV_PIX_FMT_YUV420P16, width, height) ? AV_PIX_FMT_YUV420P16
                                                           : AV_PIX_FMT_YUV444P16;
}

ToneMapModule::ToneMapModule(const std::string &folder) {
    const std::string path = folder + '/' + kModuleName;
    // Never closed: pictures it made may still be about when a clip ends.
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *error = dlerror();
        reason_ = "HDR pictures cannot be tone-mapped: the engine's module " + path +
                  " did not load (" + (error ? error : "unknown error") + ")";
        return;
    }
    open_ = reinterpret_cast<OrvoToneMapOpenFn>(dlsym(library, ORVO_TONEMAP_OPEN));
    run_ = reinterpret_cast<OrvoToneMapRunFn>(dlsym(library, ORVO_TONEMAP_RUN));
    close_ = reinterpret_cast<OrvoToneMapCloseFn>(dlsym(library, ORVO_TONEMAP_CLOSE));
    // loaded() needs all three entries, so a module with only some of them is refused with this
    // reason.
    if (!loaded())
        reason_ = "HDR pictures cannot be tone-mapped: the engine's module " + path +
                  " lacks its entries (a module of another version?)";
}

const ToneMapModule &ToneMapModule::besideEngine() {
    // A function-local static is initialised once even when threads call at the same time, so the
    // module loads on the first call only.
    static const ToneMapModule module(ownFolder());
    return module;
}

bool ToneMapper::open(int width, int height, AVPixelFormat format, const ColourFields &colour,
                      AVPixelFormat wanted, std::string &reason) {
    // Releases any earlier map, so setting up again does not leave it behind.
    close();
    if (!module_.loaded()) {
        reason = module_.reason();
        return false;
    }
    source_ = {width,
               height,
               format,
               colour.primaries,
               colour.transfer,
               colour.matrix == AVCOL_SPC_UNSPECIFIED ? AVCOL_SPC_BT2020_NCL : colour.matrix,
               colour.range == AVCOL_RANGE_UNSPECIFIED ? AVCOL_RANGE_MPEG : colour.range};
    // colour_ keeps the unset matrix and range as given; the defaults above go only into source_
    // and are applied again on each set-up.
    colour_ = colour;
    wanted_ = wanted;
    int error = 0;
    map_ = module_.open_(&source_, wanted, &error);
    if (error == AVERROR_FILTER_NOT_FOUND)
        reason = "HDR pictures cannot be tone-mapped: this system's FFmpeg filter library "
                 "(libavfilter) lacks its zscale or tonemap filter";
    else if (!map_)
        reason = std::string("HDR pictures (") + nameOf(format) + ", " + nameOf(colour.transfer) +
                 ") cannot be tone-mapped to " + nameOf(wanted) + ": " + errorText(error);
    return map_ != nullptr;
}

int ToneMapper::run(const AVFrame *in, AVFrame *out, std::string &reason) {
    if (!map_) {
        reason = "HDR pictures cannot be tone-mapped: the tone-mapper is not set up";
        return AVERROR(EINVAL);
    }
    // When open fails it has already released the map and set the reason.
    if ((in->width != source_.width || in->height != source_.height ||
         in->format != source_.format) &&
        !open(in->width, in->height, AVPixelFormat(in->format), colour_, wanted_, reason))
        return AVERROR(EINVAL);
    const int error = module_.run_(map_, in, out);
    if (error < 0)
        reason = "An HDR picture could not be tone-mapped: " + errorText(error);
    return error;
}

void ToneMapper::close() {
    if (map_)
        module_.close_(map_);
    map_ = nullptr;
}

} // namespace orvo::encoder
