#pragma once

#include <optional>
#include <string_view>

namespace cs {

// The smallest share of the frame's width and height the 3D scene may be drawn at.
constexpr float kMinRenderScale = 0.25f;

// A render scale as a setting writes it: a number from 0.25 to 1, or 0 or "auto" for the
// renderer's own choice (0); nothing when it is neither.
std::optional<float> parseRenderScale(std::string_view text);
// CARSOCCER_RENDER_SCALE from the environment, which the game and the benchmarks honour; 0 when
// unset. An unreadable value is logged once and ignored.
float environmentRenderScale();

}  // namespace cs
