#pragma once
// A source opened for demuxing through the engine's own reader, so that a
// stop request also ends a read that waits for data (a pipe, a stalled
// network folder), and so that a path is always a file, never a protocol.
#include "avhelpers.h"

#include <atomic>
#include <string>

namespace orvo::encoder {

class Input {
public:
    Input() = default;
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;
    ~Input();

    // Opens and analyses the file; stop (may be null) is polled while a read
    // waits. Returns 0 or an FFmpeg error code. A second reader of a file
    // already analysed may skip the analysis (which decodes a few frames):
    // its streams are the same, as the file's header declares them.
    int open(const std::string &path, const std::atomic<bool> *stop, bool analyse = true);
    // A read that waits longer than this for data fails (0: waits until
    // stopped). Set before open.
    void setIdleLimit(int milliseconds) { idleLimitMs_ = milliseconds; }

    AVFormatContext *format() const { return format_; }

    // The video stream a viewer would pick (cover pictures excluded), or -1.
    int videoStream() const;

    // Whether the packets carry times (the source has a start time). Where
    // none do (a Matroska file whose blocks give none), a seek by time finds
    // no packet to stop at and leaves the reader at the end: such a source
    // is read from its start.
    bool timed() const { return format_->start_time != AV_NOPTS_VALUE; }
    // Sets the reader back to the source's beginning: by time, else (or for
    // a source without times) by byte. False when neither works.
    bool rewind();

private:
    static int read(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    static int interrupted(void *opaque);

    int fd_ = -1;
    const std::atomic<bool> *stop_ = nullptr;
    int idleLimitMs_ = 0;
    AVIOContext *io_ = nullptr;
    AVFormatContext *format_ = nullptr;
};

} // namespace orvo::encoder
