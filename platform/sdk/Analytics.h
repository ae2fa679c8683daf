#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace cs {

// The analytics SDK's level progression.
enum class ProgressionStatus { Start, Complete, Fail };

class ProgressionAnalytics {
public:
    virtual ~ProgressionAnalytics() = default;
    virtual void initialize() = 0;
    virtual bool initialized() const = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& name) = 0;
};

// The outcome callbacks of the analytics SDK's tracking-authorisation request (phones only).
class TrackingAuthorizationListener {
public:
    virtual ~TrackingAuthorizationListener() = default;
    virtual void trackingNotDetermined() = 0;
    virtual void trackingRestricted() = 0;
    virtual void trackingDenied() = 0;
    virtual void trackingAuthorized() = 0;
};

// The engine's custom-event analytics: a name and a map of parameters.
using EventValue = std::variant<int32_t, double, bool, std::string>;
using EventParameters = std::map<std::string, EventValue>;

class CustomEvents {
public:
    virtual ~CustomEvents() = default;
    virtual void customEvent(const std::string& name, const EventParameters& parameters = {}) = 0;
};

}  // namespace cs
