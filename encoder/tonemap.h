#pragma once
// HDR pictures tone-mapped to BT.709 SDR for an 8-bit output, through
// libEncoderHdr.so (hdr/tonemapmodule.h). That module links libavfilter,
// which the engine itself does not: it is loaded with dlopen at the first
// need only, so that conversions of other clips never bring libavfilter and
// the sixty libraries it needs into the process. Once loaded it stays for
// the life of the process. The module loads once for all threads; a
// ToneMapper is used by one thread at a time.
#include "hdr/tonemapmodule.h"
#include "hdrsource.h"

#include <string>

namespace orvo::encoder {

// What tone-mapped pictures are: BT.709 SDR in limited range.
constexpr ColourFields kToneMapped{AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709,
                                   AVCOL_RANGE_MPEG};

// Whether a format's chroma covers whole pixels of a picture of this size:
// zscale takes no subsampled chroma of an odd-sized picture.
bool chromaFits(AVPixelFormat format, int width, int height);

// What HDR pictures of this size are scaled into before they are
// tone-mapped: 16 bits keep the source's precision up to the tone curve;
// chroma stays subsampled as the source's is, where the size allows, and
// zscale brings it to full resolution for the curve. Chroma brought to full
// resolution by the scaler instead (4:4:4) ran through the curve into luma
// detail that cost x264 60 % more bits at the same CRF for 0.002 of SSIM.
AVPixelFormat toneMapInput(int width, int height);

class ToneMapModule {
public:
    // The module in `folder`: loaded() says whether it could be loaded with
    // its entries, reason() why not.
    explicit ToneMapModule(const std::string &folder);
    ToneMapModule(const ToneMapModule &) = delete;
    ToneMapModule &operator=(const ToneMapModule &) = delete;

    // The module beside the library or program this code is built into
    // (libEncoder.so in the program folder), loaded at the first call.
    static const ToneMapModule &besideEngine();

    bool loaded() const { return open_ && run_ && close_; }
    const std::string &reason() const { return reason_; }

private:
    friend class ToneMapper;
    OrvoToneMapOpenFn open_ = nullptr;
    OrvoToneMapRunFn run_ = nullptr;
    OrvoToneMapCloseFn close_ = nullptr;
    std::string reason_;
};

class ToneMapper {
public:
    explicit ToneMapper(const ToneMapModule &module = ToneMapModule::besideEngine())
        : module_(module) {}
    ToneMapper(const ToneMapper &) = delete;
    ToneMapper &operator=(const ToneMapper &) = delete;
    ~ToneMapper() { close(); }

    // Sets the mapper up for source pictures of this size, format and
    // colours, to be made into `wanted` at the same size. An unset matrix
    // is taken as BT.2020's non-constant one and an unset range as limited,
    // as HDR video is made. False with the reason when the module or its
    // filters are missing or refuse the pictures.
    bool open(int width, int height, AVPixelFormat format, const ColourFields &colour,
              AVPixelFormat wanted, std::string &reason);

    // Tone-maps in into out (blank), which keeps in's times and side data.
    // A picture of another size or format than the last sets the mapper up
    // again for it. 0, or an AVERROR code with the reason.
    int run(const AVFrame *in, AVFrame *out, std::string &reason);

private:
    void close();

    const ToneMapModule &module_;
    OrvoToneMap *map_ = nullptr;
    OrvoToneMapSource source_{};
    ColourFields colour_; // as given, for setting up again
    AVPixelFormat wanted_ = AV_PIX_FMT_NONE;
};

} // namespace orvo::encoder
