#pragma once
// A conversion's progress: the pictures encoded so far, the encoder's last
// quantiser and the bytes written, told to the caller a few times a second
// and once at the end. Counted from any of the picture's threads; the
// lanes of a clip in parts report in turn.
#include "muxer.h"
#include "transcoder.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace orvo::encoder {

class Progress {
public:
    Progress(const Reporter &report, const Muxer &muxer) : report_(report), muxer_(muxer) {}

    // Before the first picture: the output's rate, and the seconds it
    // should last (0 if unknown).
    void plan(AVRational rate, double expected) {
        rate_ = rate;
        expected_ = expected;
    }
    void setQuality(double quality) { quality_ = quality; }
    // One more picture encoded.
    void pictureDone() { picturesDone(1); }
    void picturesDone(int64_t count) {
        pictures_ += count;
        report(false);
    }
    int64_t pictures() const { return pictures_; }
    void report(bool last);

private:
    using Clock = std::chrono::steady_clock;

    const Reporter &report_;
    const Muxer &muxer_;
    AVRational rate_{25, 1};
    double expected_ = 0;
    std::atomic<int64_t> pictures_{0};
    std::atomic<double> quality_{0};
    Clock::time_point started_ = Clock::now();
    Clock::time_point reported_ = started_;
    std::mutex reportLock_;
};

} // namespace orvo::encoder
