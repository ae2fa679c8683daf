#pragma once

#include "platform/core/Component.h"

namespace cs {

// Follows a target from behind and above. With rotation damping above 0 the camera swings
// round to the target's heading, faster for larger values. At 0 it drifts behind the target's
// heading at `followDamping`, as fast as the target drives, and only while the target drives
// away from it: a target turning to face the camera keeps it where it is. With bounds set the
// camera stays inside them (the walls and nets of an arena), coming closer instead, and a
// target that has gone beyond their ends is watched from in front of that opening.
class CameraFollow : public Component {
    CS_COMPONENT(CameraFollow)
public:
    Ref<GameObject> target;
    float rotationDamping = 0;
    float distance = 14;   // behind the target, in the ground plane
    float height = 14;     // above the target
    float lookAhead = 12;  // the camera looks at a point this far beyond the target
    float heightDamping = 3;
    float followDamping = 1.2f;  // the slow drift behind the target at rotation damping 0
    float followSpeed = 12;      // target speed at which the drift is at its full rate
    Vec3 boundsMin{0, 0, 0};     // the camera's room; empty (min not below max) for none
    Vec3 boundsMax{0, 0, 0};
    // A target beyond the bounds' ends (in a goal) is watched from in front of the opening:
    // the camera eases to within `mouthHalfWidth` of the middle and below `mouthHeight`, so
    // it looks in under the crossbar instead of through the net. 0 for no such opening.
    float mouthHalfWidth = 0;
    float mouthHeight = 0;
    // Something else to keep in the picture (the ball): the camera looks this share of the
    // way towards it while it is ahead.
    Ref<GameObject> alsoShow;
    float alsoShowShare = 0;

    void fields(FieldVisitor& v) override;
    float heading() const { return heading_; }

protected:
    void onEnable() override;
    void onLateUpdate() override;

private:
    float heading_ = 0;  // degrees
    Vec3 lastFocus_{};
    bool haveFocus_ = false;
    float inMouth_ = 0;  // 0..1, eased: how far the camera has moved to watch a goal's opening
};

}  // namespace cs
