#pragma once
// The sound's way from packets to the muxer on a thread of its own:
// decoded, resampled to the encoder's rate, layout and format at the asked
// volume (soundfilter.h), encoded. Its packets come through its channel
// from the source's reader, or for a clip in parts from a reader of its
// own (see pictureparts.h); for a joined clip decoded frames come through
// its frame channel, in AV_TIME_BASE units (see joinedsource.h). Set up on
// the conversion's thread.
#include "avhelpers.h"
#include "channel.h"
#include "muxer.h"
#include "request.h"
#include "runstate.h"
#include "soundfilter.h"
#include "sourcereader.h"

namespace orvo::encoder {

class SoundPath {
public:
    static constexpr size_t kPackets = 64; // queued for a clip kept whole

    SoundPath(const Request &request, RunState &run, const SourceReader &reader, Muxer &muxer);
    SoundPath(const SoundPath &) = delete;
    SoundPath &operator=(const SoundPath &) = delete;

    // Takes the source's sound (null for none) if it can be decoded: a
    // sound we cannot decode leaves a silent film.
    void open(const AVStream *stream);
    // The source's packets go to the muxer as they are (-copy auto, a
    // sound that fits beside an encoded picture); before open.
    void copyInstead() { copy_ = true; }
    bool copies() const { return copy_ && stream_; }
    // The source's sound that is converted; null for a silent film.
    const AVStream *stream() const { return stream_; }
    // The encoder's rate, channels and format; false after a failure.
    bool plan();
    // Opens the encoder and the output's sound stream.
    bool openEncoder();
    Channel<PacketPtr> &packets() { return packets_; }
    Channel<FramePtr> &frames() { return frames_; }
    // On the sound's thread until the sound is encoded; besideLanes lets
    // the lanes of a clip in parts come first.
    void run(bool besideLanes);
    // On the sound's thread, for a joined clip: from the frame channel.
    void runDecoded();

private:
    bool decode(const AVPacket *packet);
    bool convert(AVFrame *frame, AVRational timeBase);
    void finish(bool more);
    bool drainFilter();
    bool encode(AVFrame *frame);
    bool copy(AVPacket *packet);

    const Request &request_;
    RunState &run_;
    const SourceReader &reader_;
    Muxer &muxer_;
    const AVStream *stream_ = nullptr;
    CodecPtr decoder_;
    CodecPtr encoder_;
    AVStream *out_ = nullptr;
    SoundShape shape_;
    SoundFilter filter_;
    Channel<PacketPtr> packets_{kPackets};
    Channel<FramePtr> frames_{kPackets};
    int64_t limit_ = INT64_MAX; // samples
    int64_t sent_ = 0;          // samples handed to the encoder
    int64_t nextPts_ = 0;       // for a frame without a time
    bool copy_ = false;
};

} // namespace orvo::encoder
