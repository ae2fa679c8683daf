#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace cs {

class VehicleController;
class SphereCollider;

// Computer driver of a car: steers its VehicleController towards the chase target up to the
// maximum speed, keeps to brake zones, and backs off when blocked.
//
// Units: maxSpeed and a brake zone's targetSpeed are in km/h of the table-top world
// (1 unit per second = 3.6); detectorRadius is in tenths of a unit.
class VehicleAIController : public Component {
    CS_COMPONENT(VehicleAIController)
public:
    Ref<GameObject> chaseTarget;  // changeable at any time
    float maxSpeed = 80;
    float detectorRadius = 100;
    bool friendly = false;

    void fields(FieldVisitor& v) override;

    // The game registers where a starting driver takes its target from (the ball in play).
    static void setTargetProvider(std::function<Ref<GameObject>()> provider);

    // Speed limit from brake zones the car is inside, or 0 for none (km/h).
    float zoneSpeedLimit() const { return zoneLimit_; }

protected:
    void onStart() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    Ref<VehicleController> vehicle_;
    Ref<SphereCollider> detector_;
    float zoneLimit_ = 0;
    int zonesInside_ = 0;
    float blockedTime_ = 0;
    float reverseTime_ = 0;
};

}  // namespace cs
