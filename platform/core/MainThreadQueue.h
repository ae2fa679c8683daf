#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace cs {

// Work posted from any thread (SDK callbacks) and run on the main thread once per frame.
class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs what was posted before the call; work posted meanwhile waits for the next drain.
    void drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace cs
