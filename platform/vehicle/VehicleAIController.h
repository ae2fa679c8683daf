#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace cs {

class BrakeZone;
class Collider;
class VehicleController;
class SphereCollider;

// Computer driver of a car: steers its VehicleController towards the chase target up to the
// maximum speed, keeps to brake zones, and backs off when blocked.
//
// Units: maxSpeed and a brake zone's targetSpeed are in km/h of the table-top world
// (1 unit per second = 3.6); detectorRadius is in tenths of a unit. So maxSpeed 80 is
// 22.2 units/s and 100 is 27.8 units/s (the player's car does 25), and detectorRadius 100
// is a detector sphere of 10 units, 150 one of 15.
class VehicleAIController : public Component {
    CS_COMPONENT(VehicleAIController)
public:
    static constexpr float kKmhPerUnitSpeed = 3.6f;
    static constexpr float kDetectorRadiusPerUnit = 10.0f;

    Ref<GameObject> chaseTarget;  // changeable at any time
    float maxSpeed = 80;
    float detectorRadius = 100;
    bool friendly = false;
    // Where the driver tries to knock its target: it goes round behind the target on the line
    // from that point, then drives through. Off, it drives straight at the target.
    bool pushTarget = false;
    Vec3 pushTowards;

    void fields(FieldVisitor& v) override;

    // The game registers where a starting driver takes its target from (the ball in play).
    static void setTargetProvider(std::function<Ref<GameObject>()> provider);

    // Speed limit from brake zones the car is inside, or 0 for none (km/h).
    float zoneSpeedLimit() const { return zoneLimit_; }
    // The speed it drives at now, in units per second.
    float speedLimit() const;
    // The trigger sphere on the child object "Detector", made when the driver starts.
    Ref<SphereCollider> detector() const { return detector_; }
    // Backing away from something it was stuck against.
    bool reversing() const { return reverseTime_ > 0; }

protected:
    void onStart() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    struct ZoneContact {
        Ref<Collider> collider;
        Ref<BrakeZone> zone;
        int overlaps = 0;  // the car's body and its detector each report their own
    };

    void makeDetector();
    void updateZoneLimit();

    Ref<VehicleController> vehicle_;
    Ref<SphereCollider> detector_;
    std::vector<ZoneContact> zones_;
    float zoneLimit_ = 0;
    int zonesInside_ = 0;
    float blockedTime_ = 0;
    float reverseTime_ = 0;
    float lastSteer_ = 0;
};

}  // namespace cs
