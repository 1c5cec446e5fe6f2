#include "muxer.h"

#include "reasons.h"
#include "videosettings.h"

namespace orvo::encoder {
namespace {
// Muxing waits this long of media for the other stream before it writes
// out of turn; the threads never drift this far apart, so the packet order
// (and with it the file) does not depend on their timing.
constexpr int64_t kInterleaveWindow = 60 * int64_t(AV_TIME_BASE);
} // namespace

bool Muxer::create(const Request &request, bool withSound) {
    request_ = &request;
    std::string reason;
    if (!output_.create(request.destination, reason)) {
        run_.fail(reason);
        return false;
    }
    // A PSP file needs one picture and one sound; without sound it is an
    // MP4 file that keeps the PSP's brand.
    pspWithoutSound_ = request.format == "psp" && !withSound;
    AVFormatContext *muxer = nullptr;
    const int error = avformat_alloc_output_context2(
        &muxer, nullptr, pspWithoutSound_ ? "mp4" : request.format.c_str(), nullptr);
    if (error < 0) {
        run_.fail("The converter cannot write the \"" + request.format + "\" format");
        return false;
    }
    muxer_.reset(muxer);
    muxer->pb = output_.io();
    muxer->max_interleave_delta = kInterleaveWindow;
    if (request.bitexact)
        muxer->flags |= AVFMT_FLAG_BITEXACT;
    return true;
}

// A request of today's devices that pairs the codecs wrongly fails in
// words, before anything starts. (The older devices' pairs stay as they
// were: the iPod's muxer, for one, writes MPEG-4 pictures it does not list.)
bool Muxer::holds(bool withSound) {
    const Request &request = *request_;
    if (!modernEncoder(request.videoCodec) && request.format != "webm")
        return true;
    const auto holds = [&](const std::string &name, const char *what) {
        const AVCodec *codec = avcodec_find_encoder_by_name(name.c_str());
        if (avformat_query_codec(muxer_->oformat, codec->id, FF_COMPLIANCE_NORMAL) != 0)
            return true;
        run_.fail("The " + request.format + " format cannot hold " + avcodec_get_name(codec->id) +
                  " " + what);
        return false;
    };
    return holds(request.videoCodec, "pictures") &&
           (!withSound || holds(request.audioCodec, "sound"));
}

bool Muxer::writeHeader() {
    const Request &request = *request_;
    AVDictionary *options = nullptr;
    if (pspWithoutSound_)
        av_dict_set(&options, "brand", "MSNV", 0);
    if (request.faststart) {
        // Moving the index to the front reads the file back by its name.
        av_dict_set(&options, "movflags", "+faststart", 0);
        muxer_->url = av_strdup(("file:" + output_.temporaryPath()).c_str());
    }
    const int error = avformat_write_header(muxer_.get(), &options);
    av_dict_free(&options);
    if (error < 0) {
        run_.fail(output_.writeError()
                      ? destinationProblem(output_.writeError())
                      : "The converter cannot write this clip in the \"" + request.format +
                            "\" format (" + errorText(error) + ")");
        return false;
    }
    return true;
}

bool Muxer::write(AVPacket *packet, AVStream *stream, AVRational timeBase) {
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    std::lock_guard lock(muxLock_);
    const int error = av_interleaved_write_frame(muxer_.get(), packet);
    if (error < 0) {
        run_.fail(output_.writeError()
                      ? destinationProblem(output_.writeError())
                      : "The converted clip cannot be stored in the " + request_->format +
                            " format (" + errorText(error) + ")");
        return false;
    }
    return true;
}

bool Muxer::finish() {
    const int error = av_write_trailer(muxer_.get());
    if (error < 0) {
        run_.fail(output_.writeError() ? destinationProblem(output_.writeError())
                                       : "Cannot finish the destination file");
        return false;
    }
    std::string reason;
    if (!output_.publish(reason)) {
        run_.fail(reason);
        return false;
    }
    return true;
}

} // namespace orvo::encoder
