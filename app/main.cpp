#include <fstream>
#include <iostream>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "platform/core/Log.h"
#include "platform/store/SqlitePrefsStore.h"

namespace {

// Without a window the game runs a fixed stretch headless and prints its log.
constexpr double kHeadlessRunSeconds = 60;

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = cs::parseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "carsoccer: " << error << "\n" << cs::usageText();
        return 2;
    }
    if (options->help) {
        std::cout << cs::usageText();
        return 0;
    }
    auto prefs = cs::SqlitePrefsStore::open(
        options->dataDir ? std::filesystem::path(*options->dataDir) : cs::defaultDataDir());

    if (options->script) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (*options->script != "-") {
            file.open(*options->script);
            if (!file) {
                std::cerr << "carsoccer: cannot read script " << *options->script << "\n";
                return 2;
            }
            in = &file;
        }
        cs::ScriptRunner runner(*prefs, {options->seed, options->fps, options->autopilot, options->width, options->height},
                                std::cout, std::cerr);
        return runner.run(*in);
    }

    // The window arrives with the renderer; until then every run is a headless demo match.
    std::cout << "carsoccer: no window yet, running a headless demo match of "
              << kHeadlessRunSeconds << " s with the autopilot\n";
    cs::EngineOptions engineOptions;
    engineOptions.fps = options->fps;
    engineOptions.seed = options->seed;
    engineOptions.headless = true;
    cs::log::setSink([](cs::LogLevel level, std::string_view text) {
        std::cout << (level == cs::LogLevel::Error ? "error: " : "log: ") << text << "\n";
    });
    {
        cs::GameSession session(engineOptions, *prefs);
        session.engine().setSceneLoadedCallback([](int index, const std::string& name) {
            std::cout << "scene: " << index << " " << name << "\n";
        });
        session.autopilot().setEnabled(true);
        session.engine().boot(1);
        session.engine().runSeconds(kHeadlessRunSeconds);
    }
    cs::log::setSink({});
    return 0;
}
