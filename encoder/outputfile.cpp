#include "outputfile.h"

#include "reasons.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo::encoder {
namespace {
constexpr int kBufferSize = 1 << 16;

// Moves from to to, failing rather than replacing an existing file.
int renameNoReplace(const std::string &from, const std::string &to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without the flag: a hard link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // Nor hard links (a FAT card mounted through FUSE): the name is taken
    // first, exclusively, and the plain rename then replaces only that.
    const int placeholder = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (placeholder < 0)
        return errno;
    ::close(placeholder);
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return error;
    }
    return 0;
}
constexpr int kSuffixDigits = 6;

// ".<name>.<6 hex digits>.part": a temporary name of ours.
bool isPartName(const std::string &name) {
    const std::string tail = ".part";
    const size_t minimum = 1 + 1 + 1 + kSuffixDigits + tail.size();
    if (name.size() < minimum || name[0] != '.' ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const size_t dot = name.size() - tail.size() - kSuffixDigits - 1;
    if (name[dot] != '.')
        return false;
    for (size_t i = dot + 1; i < dot + 1 + kSuffixDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(name[i]))
            return false;
    return true;
}

// Removes the temporary files a killed conversion left in folder. A live
// writer holds a lock on its file, so only files nobody locks are taken;
// an empty file just made may not be locked yet and is left alone.
void removeStaleParts(const std::string &folder) {
    DIR *directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory)
        return;
    const int dirFd = dirfd(directory);
    while (const dirent *entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (!isPartName(name))
            continue;
        const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        const bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                          fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                          opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
        const bool fresh = opened.st_size == 0 && std::time(nullptr) - opened.st_mtime < 5;
        if (same && !fresh && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, name.c_str(), 0);
        ::close(fd); // drops the lock
    }
    closedir(directory);
}
} // namespace

OutputFile::~OutputFile() {
    closeFile();
    if (!published_ && !temporary_.empty())
        unlink(temporary_.c_str());
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool OutputFile::create(const std::string &destination, std::string &reason) {
    destination_ = destination;
    const auto slash = destination.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    const std::string name = destination.substr(slash == std::string::npos ? 0 : slash + 1);
    removeStaleParts(folder);
    std::mt19937 random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()));
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%0*x", kSuffixDigits,
                      static_cast<unsigned>(random() & 0xffffff));
        temporary_ = folder + "." + name + "." + suffix + ".part";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // The lock marks the file as a live one to other runs; it is held
        // through a descriptor of its own, which outlives the writing one
        // until the file has its final name.
        if (fd_ >= 0) {
            lockFd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
            if (lockFd_ >= 0)
                flock(lockFd_, LOCK_EX | LOCK_NB);
        }
        if (fd_ < 0 && errno != EEXIST) {
            reason = destinationProblem(errno);
            temporary_.clear();
            return false;
        }
    }
    if (fd_ < 0) {
        reason = "Cannot find a free temporary name in the destination folder";
        temporary_.clear();
        return false;
    }
    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
    io_ = buffer ? avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &OutputFile::write,
                                      &OutputFile::seek)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        reason = "Out of memory";
        return false;
    }
    return true;
}

bool OutputFile::publish(std::string &reason) {
    avio_flush(io_);
    const int ioError = io_->error ? io_->error : writeError_;
    const int fd = fd_;
    fd_ = -1;
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (ioError < 0 || closeError) {
        reason = destinationProblem(ioError < 0 ? AVUNERROR(ioError) : closeError);
        return false;
    }
    if (const int error = renameNoReplace(temporary_, destination_)) {
        reason = error == EEXIST ? "A file named \"" + destination_ + "\" already exists"
                                 : destinationProblem(error);
        return false;
    }
    published_ = true;
    return true;
}

void OutputFile::closeFile() {
    if (io_)
        av_freep(&io_->buffer);
    avio_context_free(&io_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int OutputFile::write(void *opaque, uint8_t *buffer, int size) {
    auto *self = static_cast<OutputFile *>(opaque);
    for (int done = 0; done < size;) {
        const ssize_t count = ::write(self->fd_, buffer + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            self->writeError_ = AVERROR(count < 0 ? errno : ENOSPC);
            return self->writeError_;
        }
        done += static_cast<int>(count);
        self->written_ += count;
    }
    return size;
}

int64_t OutputFile::seek(void *opaque, int64_t offset, int whence) {
    auto *self = static_cast<OutputFile *>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return fstat(self->fd_, &info) == 0 ? info.st_size : AVERROR(errno);
    }
    const off_t position = lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

} // namespace orvo::encoder
