// The engine's probe and thumbnail on arbitrary file content, as the clip
// list calls them for every added file.
#include "fuzzfile.h"
#include "probe.h"
#include "thumbnail.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // FFmpeg's complaints about broken input would drown the fuzzer's output.
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string clip = orvo::fuzz::scratchPath(".clip");
    static const std::string picture = orvo::fuzz::scratchPath(".jpg");
    orvo::fuzz::writeBytes(clip, data, size);

    orvo::encoder::ClipFacts facts;
    orvo::encoder::probeFile(clip, facts, nullptr);
    std::remove(picture.c_str());
    const int written = orvo::encoder::writeThumbnail(clip, 1, "80x60", picture, nullptr);
    struct stat st;
    const bool exists = stat(picture.c_str(), &st) == 0;
    // A picture is there exactly when one was reported, and never under 1 KiB.
    if ((written >= 0) != exists || (exists && st.st_size < 1024))
        std::abort();
    std::remove(picture.c_str());
    std::remove(clip.c_str());
    return 0;
}
