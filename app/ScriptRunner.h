#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptLexer.h"
#include "platform/core/PrefsStore.h"

namespace cs {

class GameSession;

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

private:
    void execute(const std::vector<console::Word>& words);
    void emit(const std::string& line);

    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace cs
