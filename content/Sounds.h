#pragma once

#include <array>
#include <string_view>

namespace cs {
class ClipLibrary;
}

namespace cs::content {

// The clips the scenes play, by the names their sound sources use.
inline constexpr std::array<std::string_view, 10> kGameClips = {
    "menu-music",     "gameplay-music", "click",   "level-complete", "level-failed",
    "reward-claimed", "crowd-cheer",    "whistle", "tick",           "boost"};

// Makes the game's sounds in code, 44.1 kHz mono, into the clip library. A clip already there
// is kept, so a second call does nothing. Main thread only.
void registerGameClips();
void registerGameClips(ClipLibrary& library);

}  // namespace cs::content
