#pragma once
// Whether a conversion goes on: the caller's stop, and the first failure
// of any of its stages, whose reason is the one the user reads. A failure
// wakes every stage that may wait on another (their channels abort, their
// waits are told), so no thread waits on a partner that has left. Shared
// by the conversion's threads; the wakers are added before they start.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvo::encoder {

class RunState {
public:
    explicit RunState(const std::atomic<bool> &stop) : stop_(stop) {}
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;

    const std::atomic<bool> &stop() const { return stop_; }
    bool stopped() const { return stop_; }
    bool failed() const { return aborted_; }
    bool halted() const { return aborted_ || stop_; }

    // The first reason wins; later ones come from stages the first woke.
    void fail(const std::string &reason);
    std::string failure() const;
    void onFail(std::function<void()> wake) { wakers_.push_back(std::move(wake)); }

private:
    const std::atomic<bool> &stop_;
    std::atomic<bool> aborted_{false};
    mutable std::mutex failLock_;
    std::string failure_;
    std::vector<std::function<void()>> wakers_;
};

} // namespace orvo::encoder
