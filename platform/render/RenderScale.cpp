/*
 * Reads the render scale setting from text or the environment.
 */
#include "platform/render/RenderScale.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace cs {

std::optional<float> parseRenderScale(std::string_view text) {
    if (text == "auto") return 0.0f;
    float v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character it cannot use, so p != end turns down trailing text
    // such as "0.5x".
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    if (v == 0) return 0.0f;
    // Written as a negated range so that NaN, which fails both comparisons, is turned down too.
    if (!(v >= kMinRenderScale && v <= 1)) return std::nullopt;
    return v;
}

float environmentRenderScale() {
    const char* text = std::getenv("CARSOCCER_RENDER_SCALE");
    if (!text || !*text) return 0;
    if (auto scale = parseRenderScale(text)) return *scale;
    static bool said = false;
    if (!said)
        log::error(Subsystem::Render, std::string("CARSOCCER_RENDER_SCALE=") + text +
                                          " is not a render scale (0.25 to 1, or auto); ignored");
    said = true;
    return 0;
}

}  // namespace cs
