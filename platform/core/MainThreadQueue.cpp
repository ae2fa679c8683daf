/*
 * Collects callbacks under a lock and runs them in posting order after releasing it, so a callback
 * may itself call post().
 */
#include "platform/core/MainThreadQueue.h"

namespace cs {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& w : batch) w();
}

}  // namespace cs
