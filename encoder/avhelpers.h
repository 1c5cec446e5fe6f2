#pragma once
// Owning handles for the FFmpeg objects the engine uses, and error texts.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}
#include <memory>
#include <mutex>
#include <string>

namespace orvo::encoder {

struct FrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct CodecFree {
    void operator()(AVCodecContext *codec) const;
};

struct BufferFree {
    void operator()(AVBufferRef *buffer) const { av_buffer_unref(&buffer); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using BufferPtr = std::unique_ptr<AVBufferRef, BufferFree>;

inline FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}

// Whether the stream's codec codes every picture alone (Motion JPEG, DV):
// no other picture refers to one of its pictures.
bool codesPicturesAlone(const AVStream *stream);

// FFmpeg's words for an error code, e.g. "No such file or directory".
std::string errorText(int error);

// SVT-AV1 keeps state of the whole process that making and ending its
// encoders touch; lanes of a clip in parts make and end theirs side by side
// (one lane's next part opening as another ends), and an encoder made so
// once crashed in its making. Held while one is made or ended; empty for
// other encoders.
std::unique_lock<std::mutex> holdIfSvtAv1(const AVCodec *codec);

// Opens a decoder for a stream of an opened source; threads 0 uses as many
// as the machine allows; loopFilter says which frames skip deblocking;
// lowres halves the decoded picture that many times (where the decoder can).
// Returns null with the reason in *reason on failure.
CodecPtr openDecoder(const AVStream *stream, std::string *reason, int threads = 0,
                     AVDiscard loopFilter = AVDISCARD_DEFAULT, int lowres = 0);

} // namespace orvo::encoder
