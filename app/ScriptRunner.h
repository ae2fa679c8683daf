#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/PrefsStore.h"

namespace cs {

class GameSession;
namespace console {
class CommandTable;
}

// Runs a console script against the game: set-up commands, boot, then frames, input, queries
// and expectations. Every output line carries the number of frames run since boot.
class ScriptRunner {
public:
    struct Settings {
        uint64_t seed = 1;
        int fps = 60;
        bool autopilot = false;                  // the car drives itself from boot on
        int shotWidth = 1280, shotHeight = 720;  // screenshot size
        std::string dataDir;                     // where the events table goes; empty: memory
    };
    ScriptRunner(PrefsStore& prefs, Settings settings, std::ostream& out, std::ostream& err);
    ~ScriptRunner();

    // Exit status: 0 ran to its end, 1 an expectation failed, 2 a script error.
    int run(std::istream& script);

    // Every command a script may use, with its phase and parameters.
    const console::CommandTable& commands() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace cs
