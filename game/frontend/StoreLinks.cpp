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
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string appDetails() {
    return storeBase() + "/store/apps/details?id=" +
           encodeQueryValue(settings().getString("store.package", "com.carsoccer.tabletop"));
}

std::string developerPage() {
    return storeBase() + "/store/apps/developer?id=" +
           encodeQueryValue(settings().getString("store.developer", "Carsoccer Games"));
}

std::string privacyPolicy() {
    return settings().getString("links.privacy", "https://carsoccer.games/privacy");
}

std::string moreApps() {
    return settings().getString("links.more_apps", developerPage());
}

}  // namespace store_links
