#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/Analytics.h"
#include "platform/sdk/EventStore.h"
#include "platform/sdk/Social.h"

namespace cs {

class OfflineSdks;

// Progression and custom events written to the events table by the worker thread. Progression
// events sent before the SDK is initialised are held and written when it is, as the real SDK
// queues them.
class OfflineAnalytics final : public ProgressionAnalytics, public CustomEvents {
public:
    explicit OfflineAnalytics(OfflineSdks& host) : host_(host) {}

    void initialize() override;
    bool initialized() const override { return initialized_; }
    void progressionEvent(ProgressionStatus status, const std::string& name) override;
    void customEvent(const std::string& name, const EventParameters& parameters) override;

    // Social calls are kept in the same table.
    void record(std::string channel, std::string name, std::string status, std::string parameters);

private:
    void write(StoredEvent e);

    OfflineSdks& host_;
    bool initialized_ = false;
    std::vector<StoredEvent> held_;
};

// The social SDK offline: initialises after a delay; its login is a screen of its own that
// covers the game, hiding it through the hide-game callback until the player leaves it.
class OfflineSocial final : public SocialSdk {
public:
    OfflineSocial(OfflineSdks& host, OfflineAnalytics& analytics)
        : host_(host), analytics_(analytics) {}

    bool isInitialized() const override { return initialized_; }
    void initialize(std::function<void()> done,
                    std::function<void(bool isGameShown)> hideGame) override;
    void activateApp() override;
    void logInWithReadPermissions(const std::vector<std::string>& permissions) override;

private:
    OfflineSdks& host_;
    OfflineAnalytics& analytics_;
    bool initializing_ = false, initialized_ = false;
    std::function<void(bool)> hideGame_;
};

// A JSON object of the parameters, keys in order.
std::string toJson(const EventParameters& parameters);

}  // namespace cs
