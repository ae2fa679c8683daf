#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cs {

struct Options;
class InputRecording;
class PrefsStore;
class Settings;

// The render scale settings.toml gives (`render_scale`: 0.25 to 1, or 0 or "auto" for the
// renderer's choice; 0 when absent); nothing when its value is not one.
std::optional<float> buildRenderScale(const Settings& settings);

// Plays the game in a window with sound, input and the developer overlay until the window
// closes. Returns false with `error` filled when no window can be opened.
bool runWindowed(const Options& options, PrefsStore& prefs, const std::filesystem::path& dataDir,
                 std::string& error);

// Plays a match recording in a window: the recorded frames at their own pace, a free camera
// (drag or the pad's right stick to orbit, wheel to zoom, C for the game's camera), Space to
// pause, the right arrow to step a frame while paused, Escape to close. Prints the replay's
// state line after its last frame. False with `error` filled when no window can be opened.
bool runWindowedReplay(const Options& options, const InputRecording& recording, std::string& error);

}  // namespace cs
