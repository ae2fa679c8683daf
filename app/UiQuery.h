#pragma once

#include <string_view>

#include "platform/core/Ref.h"

namespace cs {

class Button;
class Engine;

// The top-most active, enabled button whose own object or a descendant shows a text label
// reading `label`, or an empty reference. Later objects draw over earlier ones, so the last
// match in creation order is on top.
Ref<Button> topButtonReading(Engine& engine, std::string_view label);

}  // namespace cs
