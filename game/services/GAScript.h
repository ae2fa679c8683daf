#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/sdk/Analytics.h"

// The game's own progression event kinds.
enum class GA_EventType { Start, Complete, Fail };

// The analytics wrapper: initialises the analytics SDK and hands it level progression events.
// One per run, made by the first Instance access when no scene carries one.
class GAScript : public cs::Component, public cs::TrackingAuthorizationListener {
    CS_COMPONENT(GAScript)
public:
    static inline cs::StaticRef<GAScript> instance;

    // The singleton, found among the loaded objects or made on an object of its own.
    static cs::Ref<GAScript> Instance();

    void GA_Event_Call(GA_EventType type, const std::string& eventInfo);

    // Tracking-authorisation outcomes: each initialises the analytics SDK.
    void trackingNotDetermined() override { initialiseSdk(); }
    void trackingRestricted() override { initialiseSdk(); }
    void trackingDenied() override { initialiseSdk(); }
    void trackingAuthorized() override { initialiseSdk(); }

protected:
    void onCreate() override;
    void onStart() override;

private:
    static void initialiseSdk();
};
