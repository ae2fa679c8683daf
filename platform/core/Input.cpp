/*
 * Turns queued key events into per-frame flags and holds the axis values. pressKey and releaseKey
 * only raise counters; beginFrame then spends at most one queued event per key and sets the flags
 * that the key queries read. Axes skip the queue, so a new value can be read at once.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace cs {

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
    axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::keyDown(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}

bool Input::keyUp(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.up;
}

bool Input::key(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.held;
}

void Input::takeKeyDown(std::string_view name) {
    auto it = keys_.find(name);
    if (it != keys_.end()) it->second.down = false;
}

void Input::pressKey(std::string_view name) {
    keys_[std::string(name)].pendingPress++;
}
void Input::releaseKey(std::string_view name) {
    keys_[std::string(name)].pendingRelease++;
}

void Input::beginFrame() {
    // One transition per frame, so a press and release queued together show as down on one
    // frame and up on the next.
    for (auto& [name, k] : keys_) {
        k.down = k.up = false;
        // A press, release and press queued on an idle key give down, up, down over three frames,
        // because a held key takes a release before a spare press.
        if (!k.held && k.pendingPress > 0) {
            k.pendingPress--;
            k.held = k.down = true;
        } else if (k.held && k.pendingRelease > 0) {
            k.pendingRelease--;
            k.held = false;
            k.up = true;
        } else if (k.held && k.pendingPress > 0) {
            k.pendingPress--;  // a repeat press while held changes nothing
        } else if (!k.held && k.pendingRelease > 0) {
            // Drops a release with no press before it; left queued, it would end the next press
            // after one frame.
            k.pendingRelease--;
        }
    }
}

std::map<std::string, Input::KeyFlags, std::less<>> Input::keyStates() const {
    std::map<std::string, KeyFlags, std::less<>> out;
    for (const auto& [name, k] : keys_) out[name] = {k.held, k.down, k.up};
    return out;
}

void Input::setKeyState(std::string_view name, KeyFlags flags) {
    KeyState& k = keys_[std::string(name)];
    k.held = flags.held, k.down = flags.down, k.up = flags.up;
    // Leftover events would change the restored state at the next beginFrame.
    k.pendingPress = k.pendingRelease = 0;
}

}  // namespace cs
