#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cs {

// Named axes (-1..1) and keys as the game reads them. Backends and scripts feed it; the
// engine samples queued presses at the start of each frame.
class Input {
public:
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value);

    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyUp(std::string_view name) const;    // went up this frame
    bool key(std::string_view name) const;      // held

    // Takes this frame's press of a key, so nothing after reads it (an overlay answered it).
    void takeKeyDown(std::string_view name);

    // Device events: take effect at the next frame's sampling.
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);

    // Called by the engine at step 2 of every frame.
    void beginFrame();

    // What a frame's sampling left, for recording, and a recorded frame put back.
    struct KeyFlags {
        bool held = false, down = false, up = false;
        bool operator==(const KeyFlags&) const = default;
    };
    const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
    std::map<std::string, KeyFlags, std::less<>> keyStates() const;
    void setKeyState(std::string_view name, KeyFlags flags);
    // The player's last press was a touch (true) or a key, mouse button or pad (false): what
    // the game should name when it explains the controls.
    bool touchFirst() const { return touchFirst_; }
    void setTouchFirst(bool touch) { touchFirst_ = touch; }

private:
    struct KeyState {
        bool held = false, down = false, up = false;
        int pendingPress = 0, pendingRelease = 0;
    };
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, KeyState, std::less<>> keys_;
    bool touchFirst_ = false;
};

}  // namespace cs
