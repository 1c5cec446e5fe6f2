#pragma once
// The finished parts of a clip's picture kept on disk (-parts FOLDER), so
// that a conversion cut off (stopped, crashed, killed) and asked for again
// takes the parts it finished instead of encoding them again; the sound and
// the mux are made again as usual. One file a part, written under a
// temporary name and renamed when complete. Each opens with what made it
// (the engine and its libraries, the source's path, size and time, the
// request's options, the cut, the part's bounds, the stream's header) and
// ends with a checksum, so a file of anything else, or a damaged one, is
// never taken: an encoder that made other packets or another header would
// not fit this run's stream. Files that fit no part of this conversion go
// when it opens the store; the folder goes when the output is complete
// (clear). Opened on the conversion's thread; take and keep on the lanes'
// threads, each part by the one lane that claimed it.
#include "avhelpers.h"
#include "request.h"

#include <atomic>
#include <string>
#include <vector>

namespace orvo::encoder {

struct PicturePart;

class PartStore {
public:
    // Off when the request names no folder or its options are unknown (a
    // request not read from a vector).
    explicit PartStore(const Request &request);

    // starts: each part's start (the first: the cut's); cut: the cut's start
    // in AV_TIME_BASE units; stream: the output's picture stream, its
    // header set. Removes the folder's part files that fit none of them.
    void open(const std::vector<int64_t> &starts, int64_t cut, const AVStream *stream,
              const std::string &encoder);
    // The part's packets and source end from its file; false
    // when none fits (a damaged one is removed).
    bool take(size_t index, PicturePart &part);
    // Writes a finished part; a part that cannot be written is encoded again
    // by a later run, nothing worse.
    void keep(size_t index, const PicturePart &part);
    size_t taken() const { return taken_; }

    // Removes the part files of folder, and the folder once empty.
    static void clear(const std::string &folder);

private:
    std::string path(size_t index) const;
    std::string identity(size_t index) const;

    std::string folder_; // "" when off
    std::string source_;
    std::string settings_;
    std::string identity_; // the conversion's, "" until open
    std::vector<int64_t> starts_;
    std::atomic<size_t> taken_{0};
};

} // namespace orvo::encoder
