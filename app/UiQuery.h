#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace cs {

class Button;
class Engine;

// The active, enabled buttons whose own object or a descendant shows a text label reading
// `label`, in draw order: later ones draw over earlier ones, so the last is on top.
std::vector<Ref<Button>> buttonsReading(Engine& engine, std::string_view label);

}  // namespace cs
