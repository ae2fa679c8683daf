#pragma once

#include <functional>
#include <string>

namespace cs {

// The second, video-ad SDK: initialised with a game id, shows full-screen videos by placement
// and says how each ended; has a banner of its own. Callbacks run on the main thread.
enum class VideoResult { Failed, Skipped, Finished };
enum class VideoBannerPosition { TopCenter, BottomCenter };

class VideoAds {
public:
    virtual ~VideoAds() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isReady() const = 0;  // the default placement
    virtual void show() = 0;           // the default placement, outcome not wanted
    virtual void show(const std::string& placement, std::function<void(VideoResult)> result) = 0;
    virtual void bannerShow(const std::string& placement) = 0;
    virtual void bannerSetPosition(VideoBannerPosition position) = 0;
    virtual void bannerHide() = 0;
};

}  // namespace cs
