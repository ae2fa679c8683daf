#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cs {

struct Options {
    bool headless = false;
    std::optional<std::string> script;  // "-" for standard input
    uint64_t seed = 1;
    int fps = 60;
    std::optional<std::string> dataDir;
    std::optional<std::string> replay;  // a match recording to play back
    bool autopilot = false;
    int width = 1280, height = 720;    // --size: window and screenshot size
    std::optional<float> renderScale;  // --render-scale: 0.25 to 1, or 0 for the renderer's choice
    bool help = false;
};

// Parses the command line; on a bad option returns nothing and fills `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usageText();

}  // namespace cs
