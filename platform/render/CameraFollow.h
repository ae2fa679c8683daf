#pragma once

#include "platform/core/Component.h"

namespace cs {

// Follows a target from behind and above. With rotation damping above 0 the camera swings
// round to the target's heading, faster for larger values; at 0 it keeps its heading and only
// follows the target's position.
class CameraFollow : public Component {
    CS_COMPONENT(CameraFollow)
public:
    Ref<GameObject> target;
    float rotationDamping = 0;
    float distance = 14;   // behind the target, in the ground plane
    float height = 14;     // above the target
    float lookAhead = 12;  // the camera looks at a point this far beyond the target
    float heightDamping = 3;

    void fields(FieldVisitor& v) override;
    float heading() const { return heading_; }

protected:
    void onEnable() override;
    void onLateUpdate() override;

private:
    float heading_ = 0;  // degrees
};

}  // namespace cs
