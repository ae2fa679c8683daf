#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/input/InputRecording.h"

namespace cs {

class GameSession;

// The identity written into every recording this build makes, and required of every file it
// plays.
const std::string& buildIdentity();

// Writes a recording to `file`; false with `error` filled when it cannot.
bool saveRecording(const InputRecording& recording, const std::filesystem::path& file,
                   std::string& error);
// Reads a recording of this build, or nothing with `error` naming why the file is refused.
std::optional<InputRecording> loadRecording(const std::filesystem::path& file, std::string& error);

// "replay: frame N of M, hash H", H the physics state hash as the determinism test takes it.
std::string replayStateLine(uint32_t frame, uint32_t total, uint64_t hash);

// Plays a recording headless in a fresh session on a copy of its saved keys (the player's own
// stay untouched) and returns the line above for its last frame.
std::string replayHeadless(const InputRecording& recording);

}  // namespace cs
