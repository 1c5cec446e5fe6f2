#pragma once
// A conversion's output: the temporary file (outputfile.h) and the
// format's muxer, which interleaves the picture's and the sound's packets
// as they come from their threads. Set up on the conversion's thread,
// written from any (one packet at a time), finished once they have joined.
#include "avhelpers.h"
#include "outputfile.h"
#include "request.h"
#include "runstate.h"

#include <mutex>

namespace orvo::encoder {

class Muxer {
public:
    explicit Muxer(RunState &run) : run_(run) {}
    Muxer(const Muxer &) = delete;
    Muxer &operator=(const Muxer &) = delete;

    // Creates the temporary file and the format's muxer; false after a
    // failure (given to the run).
    bool create(const Request &request, bool withSound);
    // Whether the container takes the request's codecs.
    bool holds(bool withSound);
    // Encoders' flags follow the format: headers in the stream or not.
    bool globalHeader() const { return muxer_->oformat->flags & AVFMT_GLOBALHEADER; }
    AVStream *addStream() { return avformat_new_stream(muxer_.get(), nullptr); }
    bool writeHeader();

    // Muxes a packet whose times are in timeBase; false after a failure.
    bool write(AVPacket *packet, AVStream *stream, AVRational timeBase);
    // Writes the index and gives the file its name; false after a failure.
    bool finish();
    int64_t bytesWritten() const { return output_.bytesWritten(); }

private:
    struct MuxerFree {
        void operator()(AVFormatContext *muxer) const { avformat_free_context(muxer); }
    };

    RunState &run_;
    const Request *request_ = nullptr;
    bool pspWithoutSound_ = false;
    OutputFile output_;
    std::unique_ptr<AVFormatContext, MuxerFree> muxer_;
    std::mutex muxLock_;
};

} // namespace orvo::encoder
