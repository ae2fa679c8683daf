#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

namespace cs {

// Scales its object to a target over a duration of scaled game time with an easing, then
// calls back. One tween at a time: a new one replaces the running one.
class ScaleTween : public Component {
    CS_COMPONENT(ScaleTween)
public:
    ScaleTween();
    ScaleTween(const ScaleTween& o);
    ~ScaleTween() override;

    void scaleTo(Vec3 target, float seconds, Ease ease, std::function<void()> done = {});
    void cancel();
    bool running() const;

    // Finds or adds the tween on `object` and starts it.
    static void scale(GameObject& object, Vec3 target, float seconds, Ease ease,
                      std::function<void()> done = {});

protected:
    void onUpdate() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cs
