/*
 * Plays keyed scale and colour animations on one object. Play picks a state by name and shows its
 * first frame at once; onUpdate then advances the clock and hands the state to apply, which writes
 * the blended values out. The state is looked up by name on each update, so an unknown or empty
 * name simply does nothing.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace cs {
namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

void Animator::fields(FieldVisitor& v) {
    std::vector<std::string> names;
    for (const auto& s : states) names.push_back(s.name);
    // The visitor gets a local list of names, so writing to it doesn't alter the states.
    v("states", names);
    v("currentState", current_);
    v("stateTime", time_);
}

void Animator::operations(OperationList<Animator>& ops) {
    ops.op("Play", &Animator::Play).op("Stop", &Animator::Stop);
}

const AnimatorState* Animator::find(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(std::string state) {
    if (state == current_) return;
    if (!find(state)) return;
    current_ = std::move(state);
    time_ = 0;
    apply(*find(current_));
}

// The last applied scale and colour stay on the object.
void Animator::Stop() {
    current_.clear();
    time_ = 0;
}

void Animator::onUpdate() {
    const AnimatorState* s = find(current_);
    if (!s) return;
    time_ += engine().deltaTime();
    float len = s->length();
    // With length 2, a time of 2.3 wraps to 0.3 when looping and is held at 2 otherwise. The
    // length test keeps fmod from dividing by zero.
    if (s->loop && len > 0)
        time_ = std::fmod(time_, len);
    else if (time_ > len)
        time_ = len;
    apply(*s);
}

void Animator::apply(const AnimatorState& s) {
    if (s.keys.empty()) return;
    float scale = s.keys.back().scale;
    Color color = s.keys.back().color;
    // Finds the first key at or after the current time and blends from the one before. Keys at 0
    // and 2 with scales 1 and 3 give 1.5 at time 0.5.
    for (size_t i = 1; i < s.keys.size(); ++i) {
        const AnimKey& a = s.keys[i - 1];
        const AnimKey& b = s.keys[i];
        if (time_ <= b.time) {
            float t = b.time > a.time ? (time_ - a.time) / (b.time - a.time) : 1;
            scale = lerp(a.scale, b.scale, t);
            color = lerp(a.color, b.color, t);
            break;
        }
    }
    if (s.keys.size() == 1) {
        scale = s.keys[0].scale;
        color = s.keys[0].color;
    }
    transform().setLocalScale({scale, scale, scale});
    if (auto label = gameObject().getComponent<TextLabel>())
        label->color = color;
    else if (auto image = gameObject().getComponent<Image>())
        image->color = color;
}

}  // namespace cs
