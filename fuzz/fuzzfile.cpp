/*
 * Gives each fuzzing process its own scratch file, named by process id, and fills it with a run's
 * bytes.
 */
#include "fuzzfile.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo::fuzz {

std::string scratchPath(const std::string &suffix) {
    struct stat st;
    // The pid in the name keeps parallel fuzzing processes from sharing a file.
    const std::string folder = stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp";
    return folder + "/orvo-fuzz-" + std::to_string(getpid()) + suffix;
}

void writeBytes(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    // A zero size skips fwrite and leaves an empty file; fclose is checked because buffered bytes
    // may fail to flush only then.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

} // namespace orvo::fuzz
