/*
 * Starts the game from the command line and picks one of four ways to run it. Options are parsed
 * first, then the settings are loaded, installed and checked, then the saved preferences are
 * opened. A replay is considered first, then a script, then the windowed game; when no window is
 * wanted or none can be opened, a headless autopilot match runs instead. Bad options, settings,
 * recordings or script paths end with exit code 2.
 */
#include <fstream>
#include <iostream>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "app/Replays.h"
#include "app/ScriptRunner.h"
#include "app/WindowedGame.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/render/GlContext.h"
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
    // Per-build settings sit beside the game or in its installed data folder; without the file
    // every default applies.
    const std::filesystem::path settingsFile =
        cs::Settings::locate(cs::Settings::executablePath(), CARSOCCER_INSTALLED_DATA_DIR);
    // An empty path stands for no settings file. Both arms become the variant that load() returns,
    // so the error check below covers either case.
    auto settings = settingsFile.empty() ? cs::Settings{} : cs::Settings::load(settingsFile);
    if (auto* bad = std::get_if<cs::Settings::ParseError>(&settings)) {
        std::cerr << "carsoccer: bad settings: " << bad->message << "\n";
        return 2;
    }
    cs::Settings::install(std::get<cs::Settings>(std::move(settings)));
    // Only validity matters here and the value itself is dropped. An absent key reads as 0 and
    // passes, so the message appears only for a key that was given a bad value.
    if (!cs::buildRenderScale(cs::Settings::current())) {
        std::cerr << "carsoccer: bad settings: " << settingsFile.string()
                  << ": key 'render_scale': a number from 0.25 to 1, or 0 or \"auto\"\n";
        return 2;
    }

    std::filesystem::path dataDir =
        options->dataDir ? std::filesystem::path(*options->dataDir) : cs::defaultDataDir();
    auto prefs = cs::SqlitePrefsStore::open(dataDir);

    if (options->replay) {
        if (options->script) {
            std::cerr << "carsoccer: --replay and --script do not go together\n";
            return 2;
        }
        std::string why;
        auto recording = cs::loadRecording(*options->replay, why);
        if (!recording) {
            std::cerr << "carsoccer: cannot replay " << *options->replay << ": " << why << "\n";
            return 2;
        }
        if (!options->headless) {
            // Stays as the reason when displayAvailable() is false, since the && then skips the
            // window call that could replace it.
            std::string windowError = "no display";
            if (cs::GlContext::displayAvailable() &&
                cs::runWindowedReplay(*options, *recording, windowError))
                return 0;
            std::cout << "carsoccer: cannot open a window (" << windowError
                      << "), replaying headless\n";
        }
        std::cout << cs::replayHeadless(*recording) << "\n";
        return 0;
    }

    if (options->script) {
        // Declared outside the branch below because the input pointer may refer to it until run()
        // returns. A script named "-" leaves that pointer on standard input.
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
        cs::ScriptRunner runner(*prefs,
                                {options->seed, options->fps, options->autopilot, options->width,
                                 options->height, dataDir.string()},
                                std::cout, std::cerr);
        return runner.run(*in);
    }

    if (!options->headless) {
        std::string error = "no display";
        if (cs::GlContext::displayAvailable() && cs::runWindowed(*options, *prefs, dataDir, error))
            return 0;
        // No line end here: the sentence is finished by the output after the if.
        std::cout << "carsoccer: cannot open a window (" << error << "), ";
    } else {
        std::cout << "carsoccer: ";
    }
    std::cout << "running a headless demo match of " << kHeadlessRunSeconds
              << " s with the autopilot\n";
    cs::EngineOptions engineOptions;
    engineOptions.fps = options->fps;
    engineOptions.seed = options->seed;
    engineOptions.headless = true;
    cs::log::setSink([](cs::LogLevel level, cs::Subsystem, std::string_view text) {
        std::cout << (level == cs::LogLevel::Error ? "error: " : "log: ") << text << "\n";
    });
    {
        // The inner scope ends the session while the sink is still set, so messages logged during
        // its teardown are printed too.
        cs::GameSession session(engineOptions, *prefs, dataDir);
        // Registered before boot(), so the first scene load is reported as well.
        session.engine().setSceneLoadedCallback([](int index, const std::string& name) {
            std::cout << "scene: " << index << " " << name << "\n";
        });
        session.autopilot().setEnabled(true);
        session.engine().boot(1);
        session.engine().runSeconds(kHeadlessRunSeconds);
        // Read while the session still exists. If no result screen is active after the 60 s, the
        // outcome is unfinished.
        if (auto& game = GameplayScript_Handler::gsh) {
            const char* outcome =
                game->completeScreen && game->completeScreen->activeSelf() ? "complete"
                : game->failedScreen && game->failedScreen->activeSelf()   ? "failed"
                : game->drawScreen && game->drawScreen->activeSelf()       ? "draw"
                                                                           : "unfinished";
            std::cout << "outcome: " << outcome << " " << game->playerScore << " : "
                      << game->npcScore << "\n";
        }
    }
    cs::log::setSink({});
    return 0;
}
