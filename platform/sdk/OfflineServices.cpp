/*
 * Turns analytics and social calls into rows of the events table and plays out the social login.
 * Events are stamped on the calling thread, then handed to the host's worker, which does the
 * writing. Social calls go through the analytics object's record, so both share one table. The
 * login borrows the host's cover, and its hide-game calls come back through deliver.
 */
#include "platform/sdk/OfflineServices.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/OfflineSdks.h"

namespace cs {
namespace {

std::string utcNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* statusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "?";
}

}  // namespace

std::string toJson(const EventParameters& parameters) {
    std::string out = "{";
    for (const auto& [key, value] : parameters) {
        // Beyond the opening brace, something has been written, so a comma is due.
        if (out.size() > 1) out += ",";
        out += jsonString(key) + ":";
        if (auto* i = std::get_if<int32_t>(&value)) {
            out += std::to_string(*i);
        } else if (auto* d = std::get_if<double>(&value)) {
            char buf[32];
            // to_chars gives the shortest text that reads back as the same double, so 0.1 stays
            // 0.1, and ignores the locale. It adds no terminator, hence the append up to r.ptr.
            auto r = std::to_chars(buf, buf + sizeof buf, *d);
            out.append(buf, r.ptr);
        } else if (auto* b = std::get_if<bool>(&value)) {
            out += *b ? "true" : "false";
        } else {
            // Reached for strings alone: std::get throws on another alternative, so a type added
            // to the variant needs its own branch above.
            out += jsonString(std::get<std::string>(value));
        }
    }
    return out + "}";
}

// ---------------------------------------------------------------- analytics

void OfflineAnalytics::write(StoredEvent e) {
    // The job holds the store, not this object. The host's worker stops before the store is
    // destroyed, so the pointer outlives the job.
    EventStore* store = &host_.store();
    host_.work([store, e = std::move(e)] { store->record(e); });
}

// Does not look at initialized_, so custom and social events are written even before
// initialisation.
void OfflineAnalytics::record(std::string channel, std::string name, std::string status,
                              std::string parameters) {
    write({utcNow(), host_.engine().unscaledTime(), std::move(channel), std::move(name),
           std::move(status), std::move(parameters)});
}

void OfflineAnalytics::initialize() {
    if (initialized_) return;
    initialized_ = true;
    // Held events go out in the order they were sent, ahead of later ones, and keep their original
    // times.
    for (auto& e : held_) write(std::move(e));
    held_.clear();
}

void OfflineAnalytics::progressionEvent(ProgressionStatus status, const std::string& name) {
    StoredEvent e{utcNow(), host_.engine().unscaledTime(), "progression", name, statusName(status),
                  "{}"};
    if (initialized_)
        write(std::move(e));
    else
        held_.push_back(std::move(e));
}

void OfflineAnalytics::customEvent(const std::string& name, const EventParameters& parameters) {
    record("custom", name, "", toJson(parameters));
}

// ---------------------------------------------------------------- social

void OfflineSocial::initialize(std::function<void()> done,
                               std::function<void(bool isGameShown)> hideGame) {
    // A repeat call still replaces the hide-game callback, but starts no second initialisation and
    // does not call its own done.
    hideGame_ = std::move(hideGame);
    if (initializing_ || initialized_) return;
    initializing_ = true;
    host_.deliver(host_.settings().socialInitDelay, [this, done] {
        initialized_ = true;
        analytics_.record("social", "initialise", "", "{}");
        if (done) done();
    });
}

void OfflineSocial::activateApp() {
    analytics_.record("social", "activate app", "", "{}");
}

void OfflineSocial::logInWithReadPermissions(const std::vector<std::string>& permissions) {
    std::string list;
    for (const auto& p : permissions) list += (list.empty() ? "" : ", ") + p;
    // Copied so that hiding and showing reach the same callback, even if initialize replaces
    // hideGame_ while the login is up.
    auto hide = hideGame_;
    auto tell = [this, hide](bool shown) {
        if (hide) host_.deliver(0, [hide, shown] { hide(shown); });
    };
    OfflineSdks::Cover c;
    c.kind = OfflineSdks::CoverKind::SocialLogin;
    c.title = "Log in to share your wins\nAsks for: " + list;
    c.onEnd = [this, tell, list](CoverEnding how, bool) {
        // Only Finish grants; closing the screen, by Escape for instance, counts as cancelled.
        bool granted = how == CoverEnding::Finish;
        log::info(Subsystem::Sdk,
                  granted ? "social: logged in with " + list : "social: login cancelled");
        analytics_.record("social", "log in", granted ? "granted" : "cancelled",
                          toJson({{"permissions", list}}));
        tell(true);
    };
    // The game is told to hide only once the cover is up. On failure onEnd never runs, so hiding
    // earlier would leave the game hidden.
    if (!initialized_ || !host_.cover(std::move(c))) {
        log::info(Subsystem::Sdk, "social: login unavailable");
        return;
    }
    tell(false);
}

}  // namespace cs
