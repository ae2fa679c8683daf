#pragma once

#include <string>

namespace cs {

// Whether the internet may be reachable: a non-loopback interface holds a default route.
// `routeTable` is the text of /proc/net/route; empty reads the live file.
bool hasDefaultRoute(const std::string& routeTable = {});

// Whether the internet may be reachable from this device: a default route, or in a browser
// what the browser believes.
bool networkReachable();

}  // namespace cs
