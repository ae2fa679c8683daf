// Plays many headless matches in one process with the autopilot, leaving each through next,
// restart or home in turn, and prints the resident set size at the start and the end: memory
// must stay flat however long the game runs.
//
//     bench_soak [MATCHES] [--record-sounds]   (default 500)
//
// --record-sounds keeps every sound event, as the audio backend did before it kept them only for
// tests: the figure to compare with.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/store/SqlitePrefsStore.h"

namespace {

// VmRSS from /proc/self/status, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool outcomeShown(const GameplayScript_Handler& g) {
    for (const auto* screen : {&g.completeScreen, &g.failedScreen, &g.drawScreen})
        if (*screen && (*screen)->activeSelf()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 500;
    bool recordSounds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--record-sounds")
            recordSounds = true;
        else
            matches = std::atoi(argv[i]);
    }
    if (matches < 1) {
        std::fprintf(stderr, "usage: bench_soak [MATCHES] [--record-sounds]\n");
        return 2;
    }
    if (recordSounds)
        cs::AudioBackend::current().startRecording(std::numeric_limits<size_t>::max());
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("carsoccer-soak-" + std::to_string(getpid()));
    cs::log::setSink([](cs::LogLevel, cs::Subsystem, std::string_view) {
    });  // the game's chatter is not measured

    const long bootKiB = residentKiB();
    long startKiB = 0, endKiB = 0;
    const auto started = std::chrono::steady_clock::now();
    {
        auto prefs = cs::SqlitePrefsStore::open(dir);
        cs::GameSession session(cs::EngineOptions{60, 1, true}, *prefs);
        cs::Engine& engine = session.engine();
        session.autopilot().setEnabled(true);
        engine.boot(0);
        engine.runSeconds(2.1);
        engine.loadScene(1);
        engine.step();

        constexpr int kFramesPerMatchLimit = 60 * 120;
        for (int match = 0; match < matches; ++match) {
            auto& game = GameplayScript_Handler::gsh;
            int frames = 0;
            while (game && !outcomeShown(*game) && frames++ < kFramesPerMatchLimit) engine.step();
            engine.runSeconds(0.5);
            switch (match % 3) {
                case 0:
                    game->next();
                    break;
                case 1:
                    game->restartGame();
                    break;
                default:
                    game->home();
                    break;
            }
            engine.step();
            if (engine.activeSceneIndex() == 0) {  // home, or next after the last level
                engine.runSeconds(2.1);
                engine.loadScene(1);
                engine.step();
            }
            // After one round of next, restart and home, every scene has been built once.
            if (match == std::min(2, matches - 1)) startKiB = residentKiB();
            if ((match + 1) % 100 == 0)
                std::printf("after %d matches: RSS %ld KiB\n", match + 1, residentKiB());
        }
        endKiB = residentKiB();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf(
        "matches: %d in %.0f s\nRSS at start-up: %ld KiB\nRSS after the first three matches: %ld "
        "KiB\nRSS after the last match: %ld KiB (%+.1f %%)\n",
        matches, seconds, bootKiB, startKiB, endKiB,
        100.0 * static_cast<double>(endKiB - startKiB) / static_cast<double>(startKiB));
    return 0;
}
