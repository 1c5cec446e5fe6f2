/*
 * Opens a file on its own descriptor and hands it to libavformat through a custom AVIOContext
 * whose read and seek callbacks get this Input as their opaque pointer. interrupted serves both as
 * the format context's interrupt callback and as the check inside read, so a set stop flag ends a
 * waiting read. setIdleLimit must come before open, and the destructor releases the format
 * context, the I/O context and its buffer, then the descriptor.
 */
#include "input.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo::encoder {
namespace {
constexpr int kBufferSize = 1 << 16;
constexpr int kPollMs = 50; // how often a waiting read looks at the stop flag
} // namespace

Input::~Input() {
    // The format context is closed before the I/O context it reads through; io_->buffer is freed
    // rather than the buffer first allocated, as libavformat may have replaced it.
    avformat_close_input(&format_);
    if (io_)
        av_freep(&io_->buffer);
    avio_context_free(&io_);
    if (fd_ >= 0)
        ::close(fd_);
}

int Input::open(const std::string &path, const std::atomic<bool> *stop, bool analyse) {
    // Set first: the interrupt callback and read consult it during avformat_open_input.
    stop_ = stop;
    // Non-blocking so that opening a pipe without a writer does not hang.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return AVERROR(errno);
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        return AVERROR(errno);
    if (S_ISDIR(info.st_mode))
        return AVERROR(EISDIR);
    // Only a regular file gets a seek callback; pipes and devices are read forward only.
    const bool seekable = S_ISREG(info.st_mode);

    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
    io_ = buffer ? avio_alloc_context(buffer, kBufferSize, 0, this, &Input::read, nullptr,
                                      seekable ? &Input::seek : nullptr)
                 : nullptr;
    format_ = avformat_alloc_context();
    if (!io_ || !format_) {
        // Once avio_alloc_context succeeds, the buffer belongs to io_ and the destructor frees it;
        // only on its failure is it freed here.
        if (!io_)
            av_free(buffer);
        return AVERROR(ENOMEM);
    }
    format_->pb = io_;
    // Marks pb as the caller's, so libavformat leaves closing io_ to the destructor.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback = {&Input::interrupted, this};
    // Playlists and references inside a file may name other files, never URLs.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int error = avformat_open_input(&format_, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (error < 0)
        return error; // avformat_open_input freed the context
    if (analyse)
        error = avformat_find_stream_info(format_, nullptr);
    // A non-negative result of the analysis is reported as 0.
    return error < 0 ? error : 0;
}

int Input::videoStream() const {
    int best = -1;
    int64_t bestArea = -1;
    for (unsigned i = 0; format_ && i < format_->nb_streams; ++i) {
        const AVStream *stream = format_->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // Widened to 64 bits before multiplying. A larger area wins, e.g. 1920×1080 over 1280×720;
        // on equal areas the first stream is kept.
        const int64_t area = int64_t(stream->codecpar->width) * stream->codecpar->height;
        if (area > bestArea) {
            best = static_cast<int>(i);
            bestArea = area;
        }
    }
    return best;
}

bool Input::rewind() {
    if (timed() && avformat_seek_file(format_, -1, INT64_MIN, format_->start_time,
                                      format_->start_time, 0) >= 0)
        return true;
    // Byte 0 is the fallback when there are no times or the seek by time fails.
    return avformat_seek_file(format_, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0;
}

int Input::read(void *opaque, uint8_t *buffer, int size) {
    auto *self = static_cast<Input *>(opaque);
    // Also checked before reads that would not wait: a long analysis of a
    // large file ends at a stop too.
    if (interrupted(self))
        return AVERROR_EXIT;
    int waitedMs = 0;
    for (;;) {
        // The descriptor is non-blocking, so an empty pipe gives EAGAIN here instead of waiting.
        const ssize_t count = ::read(self->fd_, buffer, size);
        if (count > 0)
            return static_cast<int>(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return AVERROR(errno);
        if (interrupted(self))
            return AVERROR_EXIT;
        // With a limit of 1000 ms, the read times out after 20 empty polls of 50 ms.
        if (self->idleLimitMs_ > 0 && waitedMs >= self->idleLimitMs_)
            return AVERROR(ETIMEDOUT);
        pollfd waiting{self->fd_, POLLIN, 0};
        poll(&waiting, 1, kPollMs);
        waitedMs += kPollMs; // at most: poll returns early when data comes
    }
}

int64_t Input::seek(void *opaque, int64_t offset, int whence) {
    auto *self = static_cast<Input *>(opaque);
    // AVSEEK_SIZE asks for the file's size, not a move.
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return fstat(self->fd_, &info) == 0 ? info.st_size : AVERROR(errno);
    }
    // The AVSEEK_FORCE bit is masked off before the value goes to lseek as its whence.
    const off_t position = lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

int Input::interrupted(void *opaque) {
    const auto *self = static_cast<const Input *>(opaque);
    // A null stop flag never interrupts.
    return self->stop_ && self->stop_->load();
}

} // namespace orvo::encoder
