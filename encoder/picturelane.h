#pragma once
// The picture's way from packets to the muxer: decoded, shaped (and
// tone-mapped) by the picture's filter, encoded. For a clip kept whole the
// reader's thread decodes (decode, endDecoding) and the lane's own thread
// filters and encodes (encode), two decoded frames apart. For a clip in
// parts each lane converts one part after another on its thread, with its
// own reader, into the part's packets (see pictureparts.h). For a joined
// clip the reader's thread hands decoded pictures on one time line (take,
// endFrames; see joinedsource.h), and each new shape is fitted into the
// output's frame.
#include "avhelpers.h"
#include "channel.h"
#include "input.h"
#include "muxer.h"
#include "picturechoice.h"
#include "picturedecoder.h"
#include "picturefilter.h"
#include "pictureplan.h"
#include "progress.h"
#include "runstate.h"
#include "sourcereader.h"

#include <array>
#include <atomic>
#include <vector>

namespace orvo::encoder {

// A part of the picture (see parts.h) and what its lane encoded.
struct PicturePart {
    int64_t start = 0; // its key frame's decoding time; the first part: the cut's start
    std::vector<PacketPtr> packets; // in the encoder's time base, until muxed in turn
    bool done = false;
    // Its first picture's time: its encoder counts from there, as its
    // rate control takes a picture's time for the bits spent so far.
    int64_t first = AV_NOPTS_VALUE;
    // How far its reading went in the source, AV_TIME_BASE units (see
    // SourceReader::reached).
    int64_t reached = AV_NOPTS_VALUE;
};

class PictureLane {
public:
    // shared: the source's reader where this lane reads with it (the
    // first); null for a lane with a reader of its own.
    PictureLane(RunState &run, SourceReader &reader, const PicturePlan &plan, Muxer &muxer,
                Progress &progress, Input *shared);
    PictureLane(const PictureLane &) = delete;
    PictureLane &operator=(const PictureLane &) = delete;

    bool openDecoder(int threads, std::string *reason);
    PictureDecoder &decoder() { return decoder_; }
    Input &input() { return *input_; }

    // A clip kept whole. Builds the filter (which also tells whether the
    // pictures can be made in the encoder's format and tone-mapped); joined:
    // for decoded pictures in AV_TIME_BASE units.
    bool prepare(bool joined = false);
    // On the reader's thread; false once the lane wants no more pictures.
    bool decode(AVPacket *packet);
    // The reader has no more packets; drain decodes what the decoder holds.
    void endDecoding(bool drain);
    // A joined clip, on the reader's thread: a decoded picture (false once
    // the lane wants no more), then where the last one ends.
    bool take(FramePtr frame) { return frames_.push(std::move(frame)); }
    void endFrames(int64_t end);
    // On the lane's thread, until the last picture is encoded.
    void encode();

    // A clip in parts: converts one part, from its key frame up to the
    // next part's (next, INT64_MAX for the last), with an encoder of its own.
    void convertPart(PicturePart &part, bool first, int64_t next, ToneMapper *mapper);

private:
    struct PartRun;
    bool takePictures(PartRun &run);
    bool refit(const AVFrame *frame);
    bool filterPicture(PictureFilter &filter, AVFrame *frame, AVCodecContext *encoder,
                       int64_t &last, PicturePart *part);
    bool encodePicture(AVCodecContext *encoder, AVFrame *frame, AVRational timeBase, int64_t &last,
                       PicturePart *part);

    RunState &run_;
    SourceReader &reader_;
    const PicturePlan &plan_;
    Muxer &muxer_;
    Progress &progress_;
    Input own_;
    Input *input_;
    PictureDecoder decoder_;

    // A clip kept whole.
    PictureFilter filter_;
    PictureChoice choice_;
    // Two decoded frames: the decoder's frame threads hold more behind them,
    // and each 1080p frame is 3 MB.
    Channel<FramePtr> frames_{2};
    int64_t nextPts_ = 0; // for a frame without a time
    int64_t lastPts_ = -1;
    // A joined clip: the shape of the pictures the filter is set up for,
    // and of the first part's, which the plan describes.
    bool joined_ = false;
    std::array<int, 5> fitted_{}, planned_{};
    // Where the last picture, decoded or left undecoded, ends, in the
    // source's time base from the start point; set when the reader ends.
    std::atomic<int64_t> end_{AV_NOPTS_VALUE};
};

} // namespace orvo::encoder
