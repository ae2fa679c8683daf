#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace cs {

class BrakeZone;
class Collider;
class VehicleController;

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
    // A place to hold instead of going for the target (covering a goal, waiting for a pass):
    // the driver goes there, stops and waits facing the target. Cars it chases ignore it.
    bool holdStation = false;
    Vec3 station;
    // Where the car can drive (ground-plane corners, world): a lining-up point beyond it is
    // pulled back inside, so a ball by a wall is taken along the wall instead of into it.
    // Unset (min == max) for none.
    Vec3 areaMin, areaMax;
    // Skill: seconds between fresh looks at where the target is, and how far ahead (seconds of
    // the target's own velocity) it aims.
    float reactionTime = 0.1f;
    float anticipation = 0.3f;

    void fields(FieldVisitor& v) override;

    // The game registers where a starting driver takes its target from (the ball in play).
    static void setTargetProvider(std::function<Ref<GameObject>()> provider);

    ~VehicleAIController() override;

    // Speed limit from brake zones the car is inside, or 0 for none (km/h).
    float zoneSpeedLimit() const { return zoneLimit_; }
    // The speed it drives at now, in units per second.
    float speedLimit() const;
    // Radius of the sphere round the car in which it notices other drivers (units), sized from
    // detectorRadius when the driver starts. A distance test, not a physics shape: the cars are
    // few, and a big trigger sphere cost more than the rest of the physics step.
    float detectorRange() const { return detectorRange_; }
    // Backing away from something it was stuck against.
    bool reversing() const { return reverseTime_ > 0; }
    // Where it steers now (world), and how many drivers of its own side its detector holds.
    Vec3 aimPoint() const { return aim_; }
    int noticedTeamMates() const;

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    struct ZoneContact {
        Ref<Collider> collider;
        Ref<BrakeZone> zone;
        int overlaps = 0;  // each of the car's shapes reports its own
    };

    void noticeDrivers();
    void updateZoneLimit();
    Vec3 perceivedTarget(float dt);
    Vec3 approachPoint(Vec3 target) const;
    Vec3 inArea(Vec3 p) const;
    float avoidTeamMates(float steer) const;

    Ref<VehicleController> vehicle_;
    float detectorRange_ = 0;
    std::vector<ZoneContact> zones_;
    float zoneLimit_ = 0;
    int zonesInside_ = 0;
    float blockedTime_ = 0;
    float reverseTime_ = 0;
    float lastSteer_ = 0;
    float lookTimer_ = 0;  // until the next fresh look at the target
    Vec3 seen_, seenVelocity_;
    Ref<GameObject> seenTarget_;
    Vec3 aim_;
    Vec3 progressFrom_;  // where it stood when the progress watch began
    float progressTime_ = 0;
    float sinceUnstuck_ = 100;                       // since it last backed off
    float reversedFor_ = 0;                          // into the current back-off
    int retries_ = 0;                                // back-offs in quick succession
    std::vector<Ref<VehicleAIController>> noticed_;  // other drivers inside the detector
};

}  // namespace cs
