/*
 * Turns the command line into an Options value and holds the help text. The arguments are read
 * once from left to right, and an option that needs a value also consumes the argument after it.
 * The first bad argument ends the parse with `error` filled. An option given twice keeps its last
 * value.
 */
#include "app/Options.h"

#include <charconv>
#include <string_view>

#include "platform/render/RenderScale.h"

namespace cs {

const char* usageText() {
    // The defaults and limits named here are written out by hand, so they must change together
    // with the initial values in Options and the checks in `parseOptions`.
    return "usage: carsoccer [options]\n"
           "  --headless        run without window, audio device or GPU\n"
           "  --script FILE     run a console script (- for standard input)\n"
           "  --seed N          random seed (default 1)\n"
           "  --fps N           frames per second of a headless run (default 60)\n"
           "  --replay FILE     play a match recording back (with --headless: to its end,\n"
           "                    then print its last frame and physics state)\n"
           "  --data-dir DIR    where saved data lives (default $XDG_DATA_HOME/carsoccer)\n"
           "  --autopilot       the player's car drives itself (demos and soak runs)\n"
           "  --size WxH        window and screenshot size (default 1280x720)\n"
           "  --render-scale S  3D scene size as a share of the window's, 0.25 to 1, or auto\n"
           "  --help            show this text\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    auto number = [&](std::string_view s, auto& out) {
        // The whole text must be used up: "60" passes, while "60x", "12.5" and an empty value do
        // not. A number too big for the type of `out` is refused through `ec`, and so is a minus
        // sign when that type is unsigned, as for the seed.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && !s.empty();
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Steps `i` past the value so the loop does not read it as an option. The next argument is
        // taken whatever it looks like, which lets "-" through as a script name. On failure
        // `error` is already set, so callers just return.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after this one is still an error.
            o.help = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.script = std::string(*v);
        } else if (a == "--replay") {
            auto v = value();
            if (!v) return std::nullopt;
            o.replay = std::string(*v);
        } else if (a == "--data-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            o.dataDir = std::string(*v);
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            if (!number(*v, o.seed)) {
                error = "--seed takes a whole number >= 0";
                return std::nullopt;
            }
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            auto x = v->find('x');
            // For "800x600" x is 3, giving "800" and "600". "800x600x2" fails because the height
            // would be "600x2". The missing 'x' must be tested first, since npos + 1 wraps round
            // to 0.
            if (x == std::string_view::npos || !number(v->substr(0, x), o.width) ||
                !number(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size takes WIDTHxHEIGHT, each from 16 to 8192";
                return std::nullopt;
            }
        } else if (a == "--render-scale") {
            auto v = value();
            if (!v) return std::nullopt;
            o.renderScale = parseRenderScale(*v);
            // Tests whether there is a value, not whether it is zero: 0 is the renderer's own
            // choice and passes.
            if (!o.renderScale) {
                error = "--render-scale takes a number from 0.25 to 1, or auto";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            auto v = value();
            if (!v) return std::nullopt;
            if (!number(*v, o.fps) || o.fps < 1 || o.fps > 1000) {
                error = "--fps takes a whole number from 1 to 1000";
                return std::nullopt;
            }
        } else {
            // A plain word without dashes ends up here too, as no option is taken by position.
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace cs
