#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace cs {

class Component;

// One reflected field, typed: a pointer into the live component. Valid only during the call
// that hands it out (the reference slots are made for that call).
using FieldRef =
    std::variant<int32_t*, float*, bool*, std::string*, Vec3*, std::vector<int32_t>*,
                 std::vector<float>*, std::vector<std::string>*, RefSlot*, RefListSlot*>;

// Calls `fn` with each field of `c` in declaration order.
void forEachField(Component& c, const std::function<void(const char* name, FieldRef)>& fn);
// Calls `fn` with the field named `name`; false when `c` has none.
bool withField(Component& c, std::string_view name, const std::function<void(FieldRef)>& fn);

}  // namespace cs
