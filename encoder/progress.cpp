/*
 * Builds a status line from the shared counters and hands it with a percentage to the reporter, at
 * most once per kReportEvery except for the last report.
 */
#include "progress.h"

#include "status.h"

#include <algorithm>

namespace orvo::encoder {
namespace {
constexpr auto kReportEvery = std::chrono::milliseconds(250);
} // namespace

void Progress::report(bool last) {
    // A lane that finds another reporting leaves it to that one.
    std::unique_lock lock(reportLock_, std::try_to_lock);
    if (!lock.owns_lock() && !last)
        return;
    // Only the last report waits for the lock, so the closing 100 % is not dropped.
    if (!lock.owns_lock())
        lock.lock();
    const auto now = Clock::now();
    if (!last && now - reported_ < kReportEvery)
        return;
    reported_ = now;
    Status status;
    status.frames = pictures_;
    const double wall = std::chrono::duration<double>(now - started_).count();
    status.fps = wall > 0 ? status.frames / wall : 0;
    status.quality = quality_;
    status.bytes = muxer_.bytesWritten();
    // Output seconds from pictures at the output rate: 500 pictures at 25/1 give 20 s, which
    // against 80 s expected makes 25 %.
    status.seconds = status.frames / av_q2d(rate_);
    int percent = expected_ > 0 ? static_cast<int>(status.seconds * 100 / expected_) : 0;
    percent = last ? 100 : std::clamp(percent, 0, 100);
    if (report_)
        report_(statusLine(status), percent);
}

} // namespace orvo::encoder
