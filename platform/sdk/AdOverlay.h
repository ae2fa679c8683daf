#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/sdk/OfflineSdks.h"
#include "platform/ui/TextLabel.h"

namespace cs {

// The buttons of the ad overlay: close (or skip) and, on the login screen, continue.
class AdOverlayControls : public Component {
    CS_COMPONENT(AdOverlayControls)
public:
    OfflineSdks* host = nullptr;

    static void operations(OperationList<AdOverlayControls>& ops);
    void CloseAd();
    void ContinueAd();
};

// The objects that draw the offline SDKs: a canvas made after the scene's own, so it draws on
// top, rebuilt after every scene load. Banners are strips across the top; a full-screen ad or
// screen covers everything and takes every press.
class AdOverlay {
public:
    explicit AdOverlay(OfflineSdks& host) : host_(host) {}

    void rebuild(Engine& engine, const OfflineSdks::Cover& cover,
                 const std::vector<OfflineSdks::BannerStrip>& banners);
    // Countdown and close-button texts of the ad on screen.
    void update(const OfflineSdks::Cover& cover, double now);
    // Presses the close (or skip, or cancel) button as a tap would; false when none shows.
    bool pressClose();

private:
    void keepClearOfBanners(Engine& engine, size_t banners);

    OfflineSdks& host_;
    Ref<GameObject> root_;
    Ref<TextLabel> countdown_;
    Ref<TextLabel> closeLabel_;
    std::string drawn_ = "0\n";  // what the objects show, so unchanged state rebuilds nothing
};

}  // namespace cs
