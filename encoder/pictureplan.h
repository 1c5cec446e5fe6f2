#pragma once
// What a conversion makes of the picture, settled before any picture is
// decoded: its size, pads, turn and rate, how far its decoding may be
// reduced, an HDR source's colours and whether they are tone-mapped, and
// its encoder (the request's, or a hardware one that passed its trial;
// hardware.h). Makes the encoder alike for a clip kept whole and for each
// of its parts; the older devices' (mpeg4 and kin) are set up here,
// today's in videosettings. Planned on the conversion's thread; read by
// the lanes, each making its own encoder.
#include "avhelpers.h"
#include "hardware.h"
#include "hdrsource.h"
#include "muxer.h"
#include "picturechoice.h"
#include "picturefilter.h"
#include "request.h"
#include "runstate.h"
#include "sourcereader.h"

#include <memory>
#include <string>
#include <vector>

namespace orvo::encoder {

class PicturePlan {
public:
    PicturePlan(const Request &request, RunState &run, const SourceReader &reader, Muxer &muxer)
        : request_(request), run_(run), reader_(reader), muxer_(muxer) {}

    // The hardware encoders a request for hardware may try; whether any.
    bool chooseHardware();
    // The picture's shape and rate, and how it is decoded.
    bool plan();
    // An HDR source's colours, from its first picture (decoding it with
    // decoder where the seek to the cut did not).
    bool planHdr(SourceReader &reader, PictureDecoder &decoder);
    // Chooses and opens the encoder and the output's picture stream.
    bool openEncoder(bool inParts);
    // Each part makes its own encoder; the first one gave the stream its header.
    void dropEncoder() { encoder_.reset(); }

    const PictureShape &shape() const { return shape_; }
    AVDiscard loopFilter() const { return loopFilter_; }
    int lowres() const { return lowres_; }
    int64_t limit() const { return limit_; }
    // For an 8-bit encoder of an HDR source: the mapper of the clip kept
    // whole, or of a clip's first lane.
    ToneMapper *toneMapper() const { return toneMapper_.get(); }
    AVCodecContext *encoder() const { return encoder_.get(); }
    AVStream *stream() const { return stream_; }
    const std::string &encoderName() const { return encoderName_; }
    // For a clip that asked for hardware: what encoded it.
    const std::string &encodedWith() const { return encodedWith_; }

    CodecPtr makeEncoder(int &error) const;
    PictureChoice choice() const;
    // One source picture's time at the source's rate, in its stream's time
    // base: the length of a picture that gives none.
    int64_t frameLength() const;

private:
    ColourFields pictureColour() const;
    CodecPtr makeEncoder(const std::string &name, AVBufferRef *device, AVPixelFormat format,
                         int &error) const;
    void chooseEncoder();
    std::string tryHardware(const HardwareChoice &choice) const;

    const Request &request_;
    RunState &run_;
    const SourceReader &reader_;
    Muxer &muxer_;
    PictureShape shape_;
    int64_t limit_ = INT64_MAX; // frames
    AVDiscard loopFilter_ = AVDISCARD_DEFAULT;
    int lowres_ = 0;
    HdrSource hdr_;
    HdrSignal hdrSignal_;
    std::unique_ptr<ToneMapper> toneMapper_;
    std::vector<HardwareChoice> hardware_;
    std::string encoderName_;
    BufferPtr encoderDevice_;
    std::string encodedWith_;
    bool inParts_ = false;
    CodecPtr encoder_;
    AVStream *stream_ = nullptr;
};

} // namespace orvo::encoder
