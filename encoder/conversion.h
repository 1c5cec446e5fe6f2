#pragma once
// One clip's conversion, shared by its threads. Setting up and finishing
// the file are in transcoder.cpp, the picture's encoder in
// videoencoder.cpp; the picture in one lane (a reader and decoder thread, a
// filter and encoder thread) in picturepath.cpp; the picture in parts side
// by side in pictureparts.cpp; the sound in soundpath.cpp.
#include "avhelpers.h"
#include "channel.h"
#include "hardware.h"
#include "hdrsource.h"
#include "input.h"
#include "outputfile.h"
#include "picturechoice.h"
#include "picturedecoder.h"
#include "picturefilter.h"
#include "soundfilter.h"
#include "transcoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace orvo::encoder {

class Conversion {
public:
    Conversion(const Request &request, const std::atomic<bool> &stop, const Reporter &report)
        : request_(request), stop_(stop), report_(report) {}

    Result run();

private:
    using Clock = std::chrono::steady_clock;
    // The picture muxed so far and the sound of a clip in parts stay this
    // close, either ahead, so that the muxer (whose window is three times
    // this) interleaves them as when one reader reads both. At 30 s the
    // muxer held 1-2 MB more of a 720p clip's picture waiting for its
    // sound; at 10 s the sound kept pace with the lanes instead of filling
    // the core a lane leaves at the end (5 % longer).
    static constexpr int64_t kDrift = 20 * int64_t(AV_TIME_BASE);
    struct MuxerFree {
        void operator()(AVFormatContext *muxer) const { avformat_free_context(muxer); }
    };

    // A part of the picture (see parts.h) and what its lane encoded.
    struct Part {
        int64_t start = 0; // its key frame's decoding time; the first part: the cut's start
        std::vector<PacketPtr> packets; // in the encoder's time base, until muxed in turn
        bool done = false;
        // Its first picture's time: its encoder counts from there, as its
        // rate control takes a picture's time for the bits spent so far.
        int64_t first = AV_NOPTS_VALUE;
    };
    // The reader and decoder of a lane after the first, which uses the
    // conversion's own.
    struct Lane {
        Input input;
        PictureDecoder decoder;
    };

    bool openSource();
    bool planParts();
    bool planPicture();
    bool seekToStart();
    bool rewind();
    int64_t firstPicture();
    bool planHdr();
    ColourFields pictureColour() const;
    bool planSound();
    bool openOutput();
    bool containerHolds();
    CodecPtr makeVideoEncoder(int &error) const;
    CodecPtr makeVideoEncoder(const std::string &name, AVBufferRef *device, AVPixelFormat format,
                              int &error) const;
    void chooseEncoder();
    std::string tryHardware(const HardwareChoice &choice) const;
    bool openVideoEncoder();
    bool openAudioEncoder();

    void demux();
    PictureChoice pictureChoice() const;
    bool decodeVideo(const AVPacket *packet);
    void videoLoop();
    bool filterVideo(PictureFilter &filter, AVFrame *frame, AVCodecContext *encoder, int64_t &last,
                     Part *part);
    bool encodeVideo(AVCodecContext *encoder, AVFrame *frame, AVRational timeBase, int64_t &last,
                     Part *part);

    struct PartRun;
    bool openReader(Input &input, int keep);
    int64_t partTime(size_t index) const;
    void pictureLane(size_t lane);
    size_t claimPart();
    void convertPart(size_t index, Input &input, PictureDecoder &decoder, ToneMapper *mapper);
    bool takePictures(PictureDecoder &decoder, PartRun &run);
    void finishPart(size_t index);
    void demuxSound();
    void sourceReached(int64_t end);

    void audioLoop();
    bool decodeAudio(const AVPacket *packet);
    bool drainAudioFilter();
    bool encodeAudio(AVFrame *frame);
    int readPacket(AVFormatContext *format, AVPacket *packet) const;
    bool writePacket(AVPacket *packet, AVStream *stream, AVRational timeBase);

    void reportProgress(bool last);
    std::string endedEarly() const;
    void fail(const std::string &reason);
    bool halted() const { return aborted_ || stop_; }
    int64_t rebase(AVFrame *frame, const AVStream *stream, int64_t guess) const;
    int64_t sourceFrameLength() const;
    int64_t sourcePts(const AVPacket *packet) const;

    const Request &request_;
    const std::atomic<bool> &stop_;
    const Reporter &report_;

    Input input_;
    OutputFile output_;
    std::unique_ptr<AVFormatContext, MuxerFree> muxer_;
    std::mutex muxLock_;
    std::atomic<bool> aborted_{false};
    std::mutex failLock_;
    std::string failure_;
    int64_t offset_ = 0;                 // source time of the cut's start, AV_TIME_BASE units
    int64_t sourceEnd_ = AV_NOPTS_VALUE; // where the source's data ended, AV_TIME_BASE units
    std::mutex sourceEndLock_;
    double expected_ = 0; // seconds the output should last, 0 if unknown
    Clock::time_point started_ = Clock::now();
    Clock::time_point reported_ = started_;
    std::mutex reportLock_;

    // Picture: decoded on the demuxing thread, filtered and encoded on its own.
    const AVStream *videoIn_ = nullptr;
    PictureDecoder videoDecoder_;
    // The picture's encoder: the request's, or a hardware one standing in
    // (with its device), tried in turn from hardware_.
    std::vector<HardwareChoice> hardware_;
    std::string encoderName_;
    BufferPtr encoderDevice_;
    std::string encodedWith_; // for a clip that asked for hardware: what encoded it
    CodecPtr videoEncoder_;
    AVStream *videoOut_ = nullptr;
    PictureShape picture_;
    // An HDR source: what its first picture says (firstFrame_, let go once
    // read); for an 8-bit encoder its pictures are tone-mapped (with the
    // mapper of the clip kept whole, or of the first lane), else its
    // signalling goes to the encoder.
    FramePtr firstFrame_;
    HdrSource hdr_;
    HdrSignal hdrSignal_;
    std::unique_ptr<ToneMapper> toneMapper_;
    AVDiscard loopFilter_ = AVDISCARD_DEFAULT;
    int lowres_ = 0;
    PictureFilter videoFilter_;
    PictureChoice videoChoice_; // the demuxer's
    // Two decoded frames: the decoder's frame threads hold more behind them,
    // and each 1080p frame is 3 MB.
    Channel<FramePtr> videoFrames_{2};
    int64_t videoLimit_ = INT64_MAX; // frames
    int64_t nextVideoPts_ = 0;       // for a frame without a time
    bool awaitKey_ = false;          // after a seek: decoding starts at a key frame
    int64_t lastVideoPts_ = -1;
    // Where the last picture, decoded or left undecoded, ends, in the
    // source's time base from the start point; set when the demuxer ends.
    std::atomic<int64_t> videoEnd_{AV_NOPTS_VALUE};
    std::atomic<int64_t> framesWritten_{0};
    std::atomic<double> quality_{0};

    // Picture in parts: empty when the clip stays whole.
    std::vector<Part> parts_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    Input soundInput_; // the sound's own reader, from the cut's start to its end
    std::mutex partLock_;
    std::condition_variable partChanged_;
    size_t nextPart_ = 1; // the first lane starts with the first part
    size_t partsMuxed_ = 0;
    int64_t muxedUntil_ = 0; // picture muxed so far, AV_TIME_BASE units from the cut's start
    // Where the sound's reader stands (the packet it hands over next, or
    // waits to), AV_TIME_BASE units from the cut's start; the largest time
    // once it ends. Counting the packet it waits with, not the sound
    // encoded, keeps a long hole in the sound from holding both sides.
    int64_t soundRead_ = 0;

    // Sound: packets handed over by the demuxer, everything else on its thread.
    const AVStream *audioIn_ = nullptr;
    CodecPtr audioDecoder_;
    CodecPtr audioEncoder_;
    AVStream *audioOut_ = nullptr;
    SoundShape sound_;
    SoundFilter audioFilter_;
    static constexpr size_t kSoundPackets = 64; // for a clip kept whole
    Channel<PacketPtr> audioPackets_{kSoundPackets};
    int64_t audioLimit_ = INT64_MAX; // samples
    int64_t audioSent_ = 0;          // samples handed to the encoder
    int64_t nextAudioPts_ = 0;
};

} // namespace orvo::encoder
