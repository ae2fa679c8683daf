/*
 * Builds the store and privacy links from the current settings, with a built-in value for each
 * setting that is absent. Values placed in a query are percent-encoded first.
 */
#include "game/frontend/StoreLinks.h"

#include <cctype>
#include <cstdio>

#include "platform/device/Settings.h"

namespace store_links {
namespace {

const cs::Settings& settings() {
    return cs::Settings::current();
}

std::string storeBase() {
    return "https://" + settings().getString("store.host", "play.google.com");
}

}  // namespace

std::string encodeQueryValue(std::string_view value) {
    std::string out;
    // The unsigned type matters: std::isalnum must not get a negative value, and a negative one
    // would print more than two hex digits.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two digits and the terminator; a space becomes %20 and an
            // ampersand %26.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string appDetails() {
    return appDetailsFor(settings().getString("store.package", "com.carsoccer.tabletop"));
}

std::string appDetailsFor(std::string_view package) {
    return storeBase() + "/store/apps/details?id=" + encodeQueryValue(package);
}

std::string developerPage() {
    return developerPageFor(settings().getString("store.developer", "Carsoccer Games"));
}

std::string developerPageFor(std::string_view developer) {
    return storeBase() + "/store/apps/developer?id=" + encodeQueryValue(developer);
}

std::string privacyPolicy() {
    return settings().getString("links.privacy", "https://carsoccer.games/privacy");
}

}  // namespace store_links
