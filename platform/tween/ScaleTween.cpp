/*
 * Animates an object's local scale on top of Tweeny. scaleTo() builds a three-value tween from the
 * current scale to the target and marks it active; onUpdate() then feeds it frame time, writes the
 * result to the transform and, at the end, calls the callback. The tween, callback and leftover
 * time live in Impl, which keeps Tweeny out of the header.
 */
#include "platform/tween/ScaleTween.h"

#include <cmath>
#include <cstdint>
// Tweeny's headers use fixed-width integers without including <cstdint>.
#include <tweeny/tweeny.h>

#include "platform/core/Engine.h"

namespace cs {
namespace {

float eased(Ease e, float p, float a, float b) {
    using namespace tweeny;
    switch (e) {
        case Ease::Linear:
            return easing::linear.run(p, a, b);
        case Ease::QuadIn:
            return easing::quadraticIn.run(p, a, b);
        case Ease::QuadOut:
            return easing::quadraticOut.run(p, a, b);
        case Ease::QuadInOut:
            return easing::quadraticInOut.run(p, a, b);
        case Ease::CubicIn:
            return easing::cubicIn.run(p, a, b);
        case Ease::CubicOut:
            return easing::cubicOut.run(p, a, b);
        case Ease::CubicInOut:
            return easing::cubicInOut.run(p, a, b);
        case Ease::SineIn:
            return easing::sinusoidalIn.run(p, a, b);
        case Ease::SineOut:
            return easing::sinusoidalOut.run(p, a, b);
        case Ease::SineInOut:
            return easing::sinusoidalInOut.run(p, a, b);
        case Ease::BackIn:
            return easing::backIn.run(p, a, b);
        case Ease::BackOut:
            return easing::backOut.run(p, a, b);
        case Ease::ElasticOut:
            return easing::elasticOut.run(p, a, b);
        case Ease::BounceOut:
            return easing::bounceOut.run(p, a, b);
    }
    // Reached only by a value outside the enum: the scale goes straight to the target.
    return b;
}

}  // namespace

struct ScaleTween::Impl {
    tweeny::tween<float, float, float> tween;
    std::function<void()> done;
    double carriedMs = 0;  // Tweeny counts whole milliseconds; the rest waits for the next frame
    bool active = false;
};

ScaleTween::ScaleTween() : impl_(std::make_unique<Impl>()) {}
// A copied tween starts idle: a running tween belongs to its object.
ScaleTween::ScaleTween(const ScaleTween& o) : Component(o), impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where it is a complete type.
ScaleTween::~ScaleTween() = default;

void ScaleTween::scaleTo(Vec3 target, float seconds, Ease ease, std::function<void()> done) {
    // Starting from the current scale lets a replacement continue mid-run without a jump; the
    // replaced tween's callback is dropped uncalled.
    Vec3 from = transform().localScale();
    // At least 1 ms, so 0 or 0.0004 seconds still finishes through onUpdate().
    int ms = std::max(1, static_cast<int>(std::lround(seconds * 1000.0f)));
    auto via = [ease](float p, float a, float b) { return eased(ease, p, a, b); };
    impl_->tween = tweeny::from(from.x, from.y, from.z)
                       .to(target.x, target.y, target.z)
                       .during(ms)
                       .via(via, via, via);
    impl_->done = std::move(done);
    impl_->carriedMs = 0;
    impl_->active = true;
}

// Leaves the scale where it stands and does not call the callback.
void ScaleTween::cancel() {
    impl_->active = false;
}

bool ScaleTween::running() const {
    return impl_->active;
}

void ScaleTween::scale(GameObject& object, Vec3 target, float seconds, Ease ease,
                       std::function<void()> done) {
    auto t = object.getComponent<ScaleTween>();
    if (!t) t = object.addComponent<ScaleTween>();
    t->scaleTo(target, seconds, ease, std::move(done));
}

void ScaleTween::onUpdate() {
    if (!impl_->active) return;
    impl_->carriedMs += engine().deltaTime() * 1000.0;
    // At 16.67 ms a frame this steps 16 and carries 0.67, then steps 17 and carries 0.34. The
    // integer type matters: Tweeny's step() takes a float as a fraction of the whole tween.
    auto ms = static_cast<int32_t>(impl_->carriedMs);
    if (ms <= 0) return;
    impl_->carriedMs -= ms;
    auto v = impl_->tween.step(ms);
    transform().setLocalScale({v[0], v[1], v[2]});
    if (impl_->tween.progress() >= 1.0f) {
        // Cleared before the callback runs, or it would stop a tween started there.
        impl_->active = false;
        // The callback may start the next tween on this component.
        auto done = std::move(impl_->done);
        if (done) done();
    }
}

}  // namespace cs
