#pragma once
// A conversion's source: opened, its picture and sound streams found, set
// at the cut's start, and read. For a clip kept whole its one reader hands
// the picture's packets to the picture's lane (decoded on the reader's
// thread) and the sound's to the sound's channel; a clip in parts opens
// further readers of its own (see pictureparts.h). Set up on the
// conversion's thread; demux on the reader's; where the source ended is
// told from any reader.
#include "avhelpers.h"
#include "channel.h"
#include "input.h"
#include "request.h"
#include "runstate.h"

#include <mutex>
#include <string>

namespace orvo::encoder {

class PictureDecoder;
class PictureLane;

class SourceReader {
public:
    SourceReader(const Request &request, RunState &run) : request_(request), run_(run) {}

    bool open();
    Input &input() { return input_; }
    AVFormatContext *format() const { return input_.format(); }
    const AVStream *picture() const { return picture_; }
    // The sound a listener would pick, if any; whether it is converted is
    // the sound path's to say.
    const AVStream *sound() const { return sound_; }
    // Source time of the cut's start, AV_TIME_BASE units.
    int64_t offset() const { return offset_; }
    // Seconds the output should last, 0 if unknown.
    double expected() const { return expected_; }

    // Sets the reader at a key frame before the cut's start, decoding with
    // decoder to find one; false after a failure.
    bool seekToStart(PictureDecoder &decoder);
    bool rewind();
    // The source time (AV_TIME_BASE units) of the first picture decoded
    // from here, starting at a key frame; AV_NOPTS_VALUE for none. The
    // picture is kept for takeFirstFrame.
    int64_t firstPicture(PictureDecoder &decoder);
    bool hasFirstFrame() const { return firstFrame_ != nullptr; }
    FramePtr takeFirstFrame() { return std::move(firstFrame_); }
    // After a seek, the picture's decoding starts at its next key frame.
    bool awaitsKey() const { return awaitKey_; }

    // Opens a second reader of the source that reads stream keep only.
    bool openSecond(Input &input, int keep) const;
    // Lets this reader read the picture only.
    void readPictureOnly();

    // A clip kept whole: reads to the end, or until neither side wants more.
    void demux(PictureLane &picture, const AVStream *sound, Channel<PacketPtr> &soundPackets);
    // av_read_frame that waits out a source with no data yet (a pipe) until
    // the conversion ends.
    int read(AVFormatContext *format, AVPacket *packet) const;
    // A reader saw the source's data up to end (AV_TIME_BASE units).
    void reached(int64_t end);
    // For a source that ended well before its declared end: what to tell the user.
    std::string endedEarly() const;

    // A picture packet's time from the cut's start, in its stream's time base.
    int64_t fromCut(const AVPacket *packet) const;
    // A decoded frame's time from the cut's start; guess for one without.
    int64_t fromCut(const AVFrame *frame, const AVStream *stream, int64_t guess) const;

private:
    const Request &request_;
    RunState &run_;
    Input input_;
    const AVStream *picture_ = nullptr;
    const AVStream *sound_ = nullptr;
    int64_t offset_ = 0;
    double expected_ = 0;
    FramePtr firstFrame_;
    bool awaitKey_ = false;
    std::mutex endLock_;
    int64_t sourceEnd_ = AV_NOPTS_VALUE; // where the source's data ended, AV_TIME_BASE units
};

} // namespace orvo::encoder
