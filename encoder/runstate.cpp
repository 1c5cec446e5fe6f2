#include "runstate.h"

#include <chrono>
#include <thread>

namespace orvo::encoder {

void RunState::holdWhilePaused() const {
    // Polled: the caller's flags are plain atomics that nobody notifies on.
    while (pause_ && *pause_ && !halted())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void RunState::fail(const std::string &reason) {
    {
        std::lock_guard lock(failLock_);
        if (!aborted_)
            failure_ = reason;
        aborted_ = true;
    }
    for (const auto &wake : wakers_)
        wake();
}

std::string RunState::failure() const {
    std::lock_guard lock(failLock_);
    return failure_;
}

} // namespace orvo::encoder
