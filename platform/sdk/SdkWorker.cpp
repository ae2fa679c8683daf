#include "platform/sdk/SdkWorker.h"

namespace cs {

#ifdef __EMSCRIPTEN__

// Every caller flushes right after posting, so running the work at once keeps the order and
// the frame each result lands on.
SdkWorker::SdkWorker() = default;
SdkWorker::~SdkWorker() = default;

void SdkWorker::post(std::function<void()> work) {
    work();
}

void SdkWorker::flush() {}

#else

SdkWorker::SdkWorker() : thread_([this] { run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SdkWorker::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SdkWorker::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void SdkWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (work_.empty()) return;  // stopping, and nothing left
        auto job = std::move(work_.front());
        work_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (work_.empty()) idle_.notify_all();
    }
}

#endif

}  // namespace cs
