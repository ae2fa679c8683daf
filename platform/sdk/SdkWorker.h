#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cs {

// The thread the offline SDKs do their work on, as real SDKs use threads of their own. Work
// runs in the order posted; results reach the game through the engine's main-thread queue.
class SdkWorker {
public:
    SdkWorker();
    ~SdkWorker();  // finishes what was posted, then stops
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    void post(std::function<void()> work);
    // Waits until everything posted so far has run, so its results are queued for the next
    // drain of the main thread: the same inputs give the same frames.
    void flush();

#ifndef __EMSCRIPTEN__  // the web build has no threads: work runs as it is posted
private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after the rest is set up
#endif
};

}  // namespace cs
