#pragma once

#include <functional>

namespace cs::display {

inline constexpr int kNeverSleep = -1;

// The display's sleep timeout in seconds, or kNeverSleep. The windowed game installs a handler
// that keeps the screen saver off; headless runs only remember the value.
void setSleepTimeout(int seconds);
int sleepTimeout();
void setSleepHandler(std::function<void(int)> handler);

// Whether the game runs as an iPhone player; never in this build.
inline bool runsOnIPhone() {
    return false;
}

}  // namespace cs::display
