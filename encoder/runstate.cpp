/*
 * Records only the first failure's reason under the lock, marks the run aborted, then calls each
 * registered waker outside the lock.
 */
#include "runstate.h"

namespace orvo::encoder {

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
