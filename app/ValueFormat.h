#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FieldAccess.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace cs::console {

// Shortest text that reads back as the same float; -0 prints as 0.
std::string formatFloat(float f);
std::string formatVec(Vec3 v);
// Double-quoted, with " and \ escaped.
std::string quote(std::string_view s);
// Control characters as \xHH, so that text from a script or a label cannot move the cursor,
// clear the screen or forge an output line.
std::string escapeControls(std::string_view s);
// `PATH active=BOOL position=(X, Y, Z)`, plus ` text="..."` when it carries a text label.
std::string describeObject(const GameObject& object);
// The object a reference points at (a component's owner), or null when it points at nothing
// alive.
GameObject* objectOf(const std::shared_ptr<Object>& target);
// A field as `get` prints it: numbers, `true`/`false`, quoted text, `(X, Y, Z)`, a list as
// `[N] a, b`, a reference as the object it points at or `none`.
std::string formatField(FieldRef field);

std::optional<int32_t> parseInt(std::string_view s);
std::optional<float> parseFloat(std::string_view s);
std::optional<bool> parseBool(std::string_view s);

}  // namespace cs::console
