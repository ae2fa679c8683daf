#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace cs {

// One key of an animation curve.
struct AnimKey {
    float time;
    float scale;
    Color color;
};

// A named animation: scale and colour keys over its length, looping or held at the end.
struct AnimatorState {
    std::string name;
    std::vector<AnimKey> keys;  // by time; the first key's time is 0
    bool loop = false;
    float length() const { return keys.empty() ? 0 : keys.back().time; }
};

// Plays named states on its object: it scales the transform and tints the text label or
// image on the same object. With no state playing it leaves both alone.
class Animator : public Component {
    CS_COMPONENT(Animator)
public:
    std::vector<AnimatorState> states;

    void fields(FieldVisitor& v) override;
    static void operations(OperationList<Animator>& ops);

    // Starts `state` from its beginning; playing the state already running keeps it going.
    void Play(std::string state);
    void Stop();
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }

protected:
    void onUpdate() override;

private:
    const AnimatorState* find(const std::string& name) const;
    void apply(const AnimatorState& s);

    std::string current_;
    float time_ = 0;
};

}  // namespace cs
