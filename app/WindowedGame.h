#pragma once

#include <filesystem>
#include <string>

namespace cs {

struct Options;
class PrefsStore;

// Plays the game in a window with sound, input and the developer overlay until the window
// closes. Returns false with `error` filled when no window can be opened.
bool runWindowed(const Options& options, PrefsStore& prefs, const std::filesystem::path& dataDir,
                 std::string& error);

}  // namespace cs
