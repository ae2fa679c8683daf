#pragma once

namespace cs {

class MobileAds;
class VideoAds;
class ProgressionAnalytics;
class CustomEvents;
class SocialSdk;

// The SDKs of this run. The app installs its set at start-up; a null entry is an SDK the
// build does not have, and the game treats it as never ready.
struct Sdks {
    MobileAds* ads = nullptr;
    VideoAds* video = nullptr;
    ProgressionAnalytics* analytics = nullptr;
    CustomEvents* events = nullptr;
    SocialSdk* social = nullptr;

    static const Sdks& current();
    static void install(const Sdks& sdks);
};

}  // namespace cs
