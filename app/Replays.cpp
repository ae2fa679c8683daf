/*
 * Saves match recordings to files, loads them back, and plays one to its end without a window.
 * Saving and loading both hand over the same build identity. The headless replay sums up its
 * result in one line with the frame reached and a hash of the physics state, so two runs can be
 * compared by their text.
 */
#include "app/Replays.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/BuildIdentity.h"
#include "app/GameSession.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputReplayer.h"
#include "platform/physics/PhysicsWorld.h"

namespace cs {
namespace {

// Far above a whole match (tens of kilobytes); a bigger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

}  // namespace

const std::string& buildIdentity() {
    static const std::string id = CARSOCCER_BUILD_IDENTITY;
    return id;
}

bool saveRecording(const InputRecording& recording, const std::filesystem::path& file,
                   std::string& error) {
    std::vector<uint8_t> bytes = recording.toFile(buildIdentity());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A file that did not open skips the write, and the test below still reports it.
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::optional<InputRecording> loadRecording(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // With `ec` given, a missing file is reported there instead of thrown.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    // Checked before reading, so a huge file is never pulled into memory.
    if (size > kMaxFileBytes) {
        error = "not a replay file (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // True when the file could not be opened, which leaves the stream failed without having
    // reached its end.
    if (!in.eof() && !in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return InputRecording::fromFile(bytes, buildIdentity(), error);
}

std::string replayStateLine(uint32_t frame, uint32_t total, uint64_t hash) {
    char h[24];
    // Padded to 16 digits, so 255 prints as 0x00000000000000ff. With the prefix and the closing
    // zero that takes 19 of the 24 bytes.
    std::snprintf(h, sizeof h, "0x%016llx", static_cast<unsigned long long>(hash));
    return "replay: frame " + std::to_string(frame) + " of " + std::to_string(total) + ", hash " +
           h;
}

std::string replayHeadless(const InputRecording& recording) {
    // A store of its own, filled before the session is built on it, starts the replay from the
    // recorded keys and leaves the player's saved ones untouched.
    MemoryPrefsStore prefs;
    for (const auto& [key, value] : recording.start().prefs) prefs.set(key, value);
    EngineOptions options;
    options.fps = recording.start().fps;
    options.seed = recording.start().seed;
    options.headless = true;
    GameSession session(options, prefs);
    // Pinned before the first frame, so the replay does not hang on the network of the machine it
    // runs on.
    session.engine().setNetworkOverride(false);
    InputReplayer player(session.engine(), recording);
    player.begin();
    while (player.playFrame()) {
    }
    // The hash is taken after the last frame, while the session and its physics world still exist.
    return replayStateLine(player.framesPlayed(), player.frameCount(),
                           session.physics().stateHash());
}

}  // namespace cs
