/*
 * Judges whether a network may be reachable, from the browser in a web build and otherwise from
 * the kernel's route table. No usable default route, or an unreadable table, counts as
 * unreachable.
 */
#include "platform/device/Network.h"

#include <fstream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace cs {

bool hasDefaultRoute(const std::string& routeTable) {
    std::string text = routeTable;
    if (text.empty()) {
        std::ifstream f("/proc/net/route");
        if (!f) return false;
        std::stringstream ss;
        ss << f.rdbuf();
        text = ss.str();
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        // Blank or short lines are skipped.
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        // Destination 0.0.0.0 with the route-up flag (1) on an interface other than lo.
        unsigned long f = std::stoul(flags, nullptr, 16);
        // Flags are a bit set: 0003 passes because 3 & 1 is 1, while 0002 does not.
        if (iface != "lo" && destination == "00000000" && (f & 1)) return true;
    }
    return false;
}

bool networkReachable() {
#ifdef __EMSCRIPTEN__
    return web::online();
#else
    return hasDefaultRoute();
#endif
}

}  // namespace cs
