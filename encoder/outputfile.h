#pragma once
// The converted file is written under a hidden temporary name in its
// destination folder and takes its name only when complete, so no
// half-written file ever carries that name. An existing file is never
// replaced, not even one that appears while the clip converts. Temporary
// files a killed run left behind are removed when the folder is written again.
#include "avhelpers.h"

#include <atomic>
#include <string>

namespace orvo::encoder {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile(); // removes the temporary file unless published

    // Creates the temporary file beside destination; false with a reason.
    bool create(const std::string &destination, std::string &reason);

    // Where the muxer writes; seekable.
    AVIOContext *io() const { return io_; }
    int64_t bytesWritten() const { return written_.load(); }
    // The errno of a failed write, 0 while every write succeeded.
    int writeError() const { return writeError_ < 0 ? AVUNERROR(writeError_) : 0; }

    // Flushes and closes the temporary file, then gives it the destination
    // name unless a file of that name exists. False with a reason.
    bool publish(std::string &reason);

    const std::string &temporaryPath() const { return temporary_; }

private:
    static int write(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    void closeFile();

    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    int lockFd_ = -1; // holds the lock that marks the temporary file as live
    int writeError_ = 0;
    AVIOContext *io_ = nullptr;
    std::atomic<int64_t> written_{0};
    bool published_ = false;
};

} // namespace orvo::encoder
