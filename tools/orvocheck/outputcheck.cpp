/*
 * Runs the checks on one written file in a fixed order, stops at the first that fails and returns
 * it as the Verdict's reason. Plain file problems come first. FFmpeg then opens and probes the
 * file under a LogCapture, so FFmpeg's own error becomes the detail of a reason. The raw layout is
 * read next, followed by the header expectations, whose reasons are joined into one. Only then is
 * the whole file decoded by decodeWhole, whose PassResult decides cuts, faults, early ends, empty
 * streams and duration.
 */
#include "outputcheck.h"

#include "decodepass.h"
#include "filelayout.h"
#include "formatfamily.h"
#include "headercheck.h"
#include "logcapture.h"
#include "texts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace orvo::check {

namespace {

struct CloseInput {
    // avformat_close_input takes a pointer to the pointer, so the deleter passes the address of
    // its own copy.
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};

Verdict notVerified(const std::string &reason) {
    return Verdict{false, reason};
}

// The path is examined before FFmpeg sees it, so a missing path, a folder or an empty file each
// gets its own wording.
std::optional<std::string> fileProblem(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? "the file is not there"
                   : std::string("the file cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(info.st_mode))
        return "the file is a folder";
    if (!S_ISREG(info.st_mode))
        return "the file is no regular file";
    if (info.st_size == 0)
        return "the file is empty";
    if (::access(path.c_str(), R_OK) != 0)
        return std::string("the file cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
}

// Within one frame of the rate asked for (else the file's own) for the
// picture; the sound within two of its frames, at least 50 ms (encoders pad
// the last frame).
std::string durationReason(const PassResult &pass, const ChosenStreams &streams,
                           const Expectations &e) {
    const double wanted = *e.duration;
    // judge returns empty when seconds lies within slack of wanted on either side, and otherwise
    // names the direction of the miss.
    auto judge = [&](const char *what, double seconds, double slack) -> std::string {
        if (seconds < wanted - slack)
            return std::string("the ") + what + " ends at " + timeText(seconds) + " of " +
                   timeText(wanted);
        if (seconds > wanted + slack)
            return std::string("the ") + what + " lasts " + timeText(seconds) + ", beyond " +
                   timeText(wanted);
        return {};
    };
    if (streams.picture) {
        const AVRational rate = e.rate ? *e.rate : frameRate(streams.picture);
        // The slack is one frame at the rate: 25 fps gives 0.04 s, so with the extra 2 ms a 2 s
        // clip's picture may end between 1.958 and 2.042 s. An unknown rate leaves only the 2 ms.
        const double frame = rate.num > 0 ? 1 / av_q2d(rate) : 0;
        const std::string reason = judge("picture", pass.pictureSeconds, frame + 0.002);
        if (!reason.empty())
            return reason;
    }
    // The sound's slack is twice its longest frame, but at least 50 ms. Frames of 1024 samples at
    // 48 kHz last about 21 ms, so the 50 ms floor applies.
    if (streams.sound)
        return judge("sound", pass.soundSeconds, std::max(0.05, 2 * pass.longestSoundFrame));
    return {};
}

// "00:00:01.98 of 00:00:02", with thousandths where hundredths look alike.
std::string endText(const PassResult &pass) {
    // When both ends look alike at the shown precision, thousandths are used so the two texts
    // differ.
    const int decimals = timeText(pass.readEnd) == timeText(pass.declaredEnd) ? 3 : 2;
    return timeText(pass.readEnd, decimals) + " of " + timeText(pass.declaredEnd, decimals);
}

} // namespace

Verdict checkOutput(const std::string &path, const Expectations &e) {
    if (const auto problem = fileProblem(path))
        return notVerified(*problem);
    // Built before the open so errors from opening and probing are captured; it stays active until
    // checkOutput returns.
    LogCapture log;
    AVFormatContext *opened = nullptr;
    int error = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (error < 0)
        return notVerified("the file cannot be read as a media file (" + log.takeOr(error) + ")");
    // From here on the context is owned, so every later return closes the input.
    const std::unique_ptr<AVFormatContext, CloseInput> input(opened);
    // FFmpeg reads a damaged head as whatever its bytes resemble; a clip of
    // ours is always recognised with certainty.
    if (opened->probe_score <= AVPROBE_SCORE_RETRY)
        return notVerified(std::string("the file cannot be read as a media file (its kind is "
                                       "only a guess: ") +
                           opened->iformat->name + ")");
    // Probing fills stream parameters such as the pixel format that the header checks compare.
    error = avformat_find_stream_info(opened, nullptr);
    if (error < 0)
        return notVerified("the file's streams cannot be read (" + log.takeOr(error) + ")");
    // What probing decoded is decoded again in the pass.
    log.take();
    // The layout is read once FFmpeg has named a demuxer, whose family picks the reader.
    const FileLayout layout = readLayout(path, familyOf(opened->iformat));
    if (!layout.damage.empty())
        return notVerified("the file's structure is damaged: " + layout.damage);
    const ChosenStreams streams = chooseStreams(opened);
    const std::vector<std::string> reasons = headerReasons(opened, streams, layout, e);
    // All header reasons are joined with semicolons into one reason.
    if (!reasons.empty()) {
        std::string all = reasons.front();
        for (size_t i = 1; i < reasons.size(); ++i)
            all += "; " + reasons[i];
        return notVerified(all);
    }
    // A file cut short is read to its end to tell where it ends.
    const bool cut = layout.declaredSize > layout.fileSize;
    const PassResult pass = decodeWhole(opened, streams, log, cut);
    // A cut file is reported by where decoding stopped when the pass ended early, and otherwise by
    // its byte counts. Either way, a cut takes precedence over decode faults.
    if (cut && pass.endsEarly)
        return notVerified("the file ends at " + endText(pass));
    if (cut)
        return notVerified("the file is cut short (" + std::to_string(layout.fileSize) + " of " +
                           std::to_string(layout.declaredSize) + " bytes)");
    if (!pass.fault.empty())
        return notVerified(pass.fault);
    if (pass.endsEarly)
        return notVerified("the file cannot be read beyond " + endText(pass));
    // A negative seconds value is read here as a stream in which the pass found nothing.
    if (streams.picture && pass.pictureSeconds < 0)
        return notVerified("the file's picture has no frames");
    if (streams.sound && pass.soundSeconds < 0)
        return notVerified("the file's sound has no samples");
    // Duration is judged last, only once the file has decoded fully.
    if (e.duration) {
        const std::string reason = durationReason(pass, streams, e);
        if (!reason.empty())
            return notVerified(reason);
    }
    return Verdict{true, {}};
}

std::string verdictLine(const Verdict &verdict) {
    if (verdict.verified)
        return "verified";
    std::string line = "not verified: " + verdict.reason;
    // Line breaks become spaces so the verdict stays the single line that is printed.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

} // namespace orvo::check
