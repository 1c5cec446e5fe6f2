#pragma once
// A bounded queue between two threads of one conversion. Either end can
// abort it: a consumer that needs nothing more, or a stop, so no thread
// ever waits on a partner that has left.
#include <condition_variable>
#include <deque>
#include <mutex>

namespace orvo::encoder {

template <class T> class Channel {
public:
    explicit Channel(size_t capacity) : capacity_(capacity) {}

    // Before either end uses it.
    void setCapacity(size_t capacity) { capacity_ = capacity; }

    // False when the channel was aborted: the item is dropped.
    bool push(T item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return aborted_ || items_.size() < capacity_; });
        if (aborted_)
            return false;
        items_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }

    // False when the producer closed the channel and it is empty, or on abort.
    bool pop(T &item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return aborted_ || closed_ || !items_.empty(); });
        if (aborted_ || items_.empty())
            return false;
        item = std::move(items_.front());
        items_.pop_front();
        changed_.notify_all();
        return true;
    }

    // The producer has no more items.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    void abort() {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        items_.clear();
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    size_t capacity_;
    bool closed_ = false;
    bool aborted_ = false;
};

} // namespace orvo::encoder
