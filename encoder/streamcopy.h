#pragma once
// Copies a source's picture and sound packets into the request's container
// as they are: for a clip whose streams already meet the request
// (copyrule.h). The copy starts at the key frame of the start point, its
// times rebased to it, and the file is made as an encoded one would be
// (the part file renamed when complete, index at the front when asked,
// HEVC tagged hvc1). Runs on the calling thread, like convert().
#include "avhelpers.h"
#include "input.h"
#include "request.h"
#include "transcoder.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace orvo::encoder {

// What the source's streams hold over the clip's range, from their packets.
struct SourceRange {
    int64_t cut = 0;          // where a copy starts: the key frame at the start point, AV_TIME_BASE
    int64_t end = INT64_MAX;  // where the range ends, AV_TIME_BASE
    bool keyAtStart = false;  // the start point is a key frame, within half a frame
    int64_t pictureBytes = 0; // packets a copy takes
    int64_t soundBytes = 0;
    int64_t pictures = 0;
    int64_t soundPackets = 0;
    double seconds = 0; // the range's length
    // Where its pictures begin and end showing (AV_TIME_BASE, the end cut
    // at the range's end): a join places the next part's at that end.
    int64_t picturesFrom = INT64_MAX;
    int64_t picturesUntil = 0;
    double pictureBitRate() const { return seconds > 0 ? pictureBytes * 8 / seconds : 0; }
    double soundBitRate() const { return seconds > 0 ? soundBytes * 8 / seconds : 0; }
};

// A packet's showing time (its decoding time where it has none) and its
// length, in AV_TIME_BASE units; AV_NOPTS_VALUE for a packet without times.
int64_t timeOf(const AVPacket *packet, const AVStream *stream);
int64_t durationOf(const AVPacket *packet, const AVStream *stream);

// The source's streams the engine converts, opened.
struct CopySource {
    Input input;
    const AVStream *video = nullptr;
    const AVStream *audio = nullptr;

    // False for a source that cannot be read or has no picture.
    bool open(const std::string &path, const std::atomic<bool> &stop);
};

// An output stream made from a copied one; false when it cannot be.
bool copyStream(const AVStream *source, AVStream *stream);

// Hands over the packets of the clip's range a copy takes, in the source's
// order: from the key frame at (or before) the start point, whose time is
// the cut; beyond the range's end only pictures that a picture inside it
// refers to. format, video and audio: the analysed source and its streams
// (audio may be null); the packets come from a reader of its own. False
// when the reader cannot get there.
using PacketSink = std::function<void(AVPacket *packet, int64_t cut)>;
bool readRange(AVFormatContext *format, const AVStream *video, const AVStream *audio,
               const Request &request, const std::atomic<bool> &stop, const PacketSink &sink);

// The range as readRange hands it over.
SourceRange scanRange(AVFormatContext *format, const AVStream *video, const AVStream *audio,
                      const Request &request, const std::atomic<bool> &stop);

// The status lines of a copy: a few a second, and one at its end.
class CopyReport {
public:
    explicit CopyReport(const Reporter &report) : report_(report) {}
    // frames copied and bytes written so far, seconds of total reached.
    void report(int64_t frames, int64_t bytes, double seconds, double total, bool last);

private:
    const Reporter &report_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point reported_ = started_;
};

class StreamCopy {
public:
    StreamCopy(const Request &request, const std::atomic<bool> &stop, const Reporter &report)
        : request_(request), stop_(stop), report_(report) {}

    // Copies the picture and, when given, the sound of the range into the
    // destination, or encodes that sound beside the copied picture;
    // Copied with an information line saying what was copied.
    Result run(AVFormatContext *format, const AVStream *video, const AVStream *audio,
               const SourceRange &range, bool encodeSound = false);

private:
    const Request &request_;
    const std::atomic<bool> &stop_;
    CopyReport report_;
    int64_t frames_ = 0;
};

// A clip whose streams meet the request (-copy auto) copied; nothing when
// they do not, and the clip is to be encoded.
std::optional<Result> copyWhenItFits(const Request &request, const std::atomic<bool> &stop,
                                     const Reporter &report);

// Whether the source's sound fits the request (-copy auto) where the
// picture is to be encoded: copied beside it.
bool soundFits(const Request &request, const std::atomic<bool> &stop);

// -smaller: a converted file larger than its source's range is replaced by
// a copy when the source's streams fit; else it stays, with a note.
Result keepSmaller(const Request &request, const std::atomic<bool> &stop, const Reporter &report,
                   Result converted);

} // namespace orvo::encoder
