/*
 * Drives computer-controlled cars through a simulated arena and checks what they achieve: reaching
 * a target, backing off a wall, obeying a speed zone, holding a post or lining up a push. Most
 * tests place a marker as the target, add a driver, set its public fields and then step the arena
 * for a fixed time or until a condition holds. A positive result from runUntil is read as the
 * condition having been met in time. Arenas are local to a test or a case, but the target provider
 * is static and outlives them, so the fixture that uses it has to clear it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/BrakeZone.h"
#include "tests/support/PhysicsTestWorld.h"
#include "tests/support/VehicleArena.h"

using namespace cs;
using cs::test::PhysicsShapes;
using cs::test::VehicleArena;

namespace {

constexpr float kCarY = VehicleArena::kCarY;

// Slides its object back and forth along z at a steady speed, like a ball rolling about.
class Drifter : public Component {
    CS_COMPONENT(Drifter)
public:
    float speed = 6;
    float halfRange = 20;

protected:
    // The turn comes after the limit is passed, so the object may overshoot by one step: at speed
    // 6 and a step of 1/60 s that is 0.1 units.
    void onUpdate() override {
        Vec3 p = transform().position();
        p.z += speed * engine().deltaTime();
        if (std::fabs(p.z) > halfRange) speed = -speed;
        transform().setPosition(p);
    }
};

// Measured between object origins, not surfaces. With the nose 2 units ahead of the origin, as the
// wall test takes it, the 3.5 used as a catch leaves the nose about 1.5 units from the target when
// the car faces it.
float distanceTo(const Component& car, const GameObject& target) {
    return flatDistance(car.transform().position(), target.transform().position());
}

struct VehicleAIControllerStart : ::testing::Test {
    // The provider is static and its lambda holds a reference to a marker from an arena that is
    // gone by now. Left in place, it would also hand that marker to drivers in later tests.
    void TearDown() override { VehicleAIController::setTargetProvider({}); }
};

TEST_F(VehicleAIControllerStart, SizesItsDetectorAndTakesTheProvidedTarget) {
    struct Case {
        float detectorRadius;
        float range;
    };
    // The range in world units is a tenth of the radius: 150 gives 15.
    for (Case c : {Case{100, 10}, Case{150, 15}, Case{120, 12}}) {
        VehicleArena arena;
        auto ball = arena.marker({0, 2.5f, 0});
        VehicleAIController::setTargetProvider([ball] { return ball; });
        // Passes no target, so the one found after the first step can only have come from the
        // provider.
        auto driver = arena.addDriver({-20, kCarY, 0}, 90, nullptr);
        driver->detectorRadius = c.detectorRadius;
        arena.seconds(1.0 / 60);

        EXPECT_FLOAT_EQ(driver->detectorRange(), c.range);
        // No physics shape of its own: the car's only collider is its body.
        EXPECT_EQ(driver->gameObject().transform().childCount(), 0u);
        EXPECT_EQ(driver->chaseTarget, ball);
    }
}

TEST(VehicleAIController, CopiedCarDrivesOnItsOwn) {
    struct Case {
        const char* name;
        bool fromTemplate;
    };
    for (Case c : {Case{"from a template", true}, Case{"from a car in play", false}}) {
        SCOPED_TRACE(c.name);
        VehicleArena arena;
        Engine& e = arena.engine();
        auto target = arena.marker({30, kCarY, 0});
        Ref<GameObject> original;
        if (c.fromTemplate) {
            // The template's target is set before copying and not again on the copy, so this case
            // also needs the reference to come through instantiate.
            original = e.createTemplate("CarTemplate");
            original->addComponent<BoxCollider>()->size = {2, 1, 4};
            original->addComponent<PhysicsBody>()->mass = 1.5f;
            original->addComponent<VehicleController>();
            original->addComponent<VehicleAIController>()->chaseTarget = target;
        } else {
            auto driver = arena.addDriver({-30, kCarY, 20}, 90, target);
            // Lets the original run for a while, so that the copy is taken from a car with motion
            // and driving state of its own.
            arena.seconds(0.5);
            original = driver->gameObject().self();
        }
        auto copy = e.instantiate(*original, {-30, kCarY, -10}, Quat::euler(0, 90, 0));
        auto driver = copy->getComponent<VehicleAIController>();
        // Gives the copy a target straight ahead of it, apart from the one the original is still
        // chasing.
        if (!c.fromTemplate) driver->chaseTarget = arena.marker({30, kCarY, -10});
        // The copy starts 60 units or slightly more from its target, so arriving within 4 seconds
        // takes an average of over 14 units per second. A copy that merely rolls or is held back
        // by the original's state would miss that.
        EXPECT_GT(
            arena.runUntil([&] { return distanceTo(*driver, *driver->chaseTarget) < 3.5f; }, 4.0),
            0);
        EXPECT_FLOAT_EQ(driver->detectorRange(), 10);
    }
}

TEST(VehicleAIController, CatchesAMovingTargetThenTheNextOneItIsGiven) {
    VehicleArena arena;
    auto target = arena.marker({25, kCarY, 10});
    target->addComponent<Drifter>();
    auto driver = arena.addDriver({-35, kCarY, -15}, 0, target);
    // Looks up chaseTarget on each call, so the same condition serves for the second target after
    // the switch below.
    auto caught = [&] { return distanceTo(*driver, *driver->chaseTarget) < 3.5f; };
    EXPECT_GT(arena.runUntil(caught, 8.0), 0);

    // A new ball in play, back where the car came from.
    driver->chaseTarget = arena.marker({-30, kCarY, 20});
    EXPECT_GT(arena.runUntil(caught, 8.0), 0);
}

TEST(VehicleAIController, BacksOffAWallItDroveInto) {
    struct Case {
        const char* name;
        Vec3 target;
        double seconds;
        float clearance;  // how far its nose must get from the wall
        bool reachTarget;
    };
    // The car starts with its nose a unit short of the north wall.
    const float wall = VehicleArena::kHalfZ;
    for (Case c : {Case{"target beyond the wall", {0, kCarY, wall + 10}, 3.0, 5.0f, false},
                   Case{"target behind the car", {6, kCarY, wall - 25}, 6.0, 15.0f, true}}) {
        SCOPED_TRACE(c.name);
        VehicleArena arena;
        auto target = arena.marker(c.target);
        auto driver = arena.addDriver({0, kCarY, wall - 3}, 0, target);
        float clearance = 0;
        bool reversed = false, reached = false;
        arena.runUntil(
            [&] {
                // Takes the nose as 2 units towards the wall from the car's centre, whatever its
                // heading. At the start that is wall - 1, a clearance of 1.
                float nose = driver->transform().position().z + 2;
                clearance = std::max(clearance, wall - nose);
                reversed = reversed || driver->reversing();
                reached = reached || distanceTo(*driver, *target) < 3.5f;
                // Never ends the run early: the condition is used only to sample the car over the
                // full time, keeping the best clearance and whether each event happened at least
                // once.
                return false;
            },
            c.seconds);
        EXPECT_GT(clearance, c.clearance);
        // A target beyond the wall cannot be reached, so that case asks for reversing instead. The
        // other accepts any manoeuvre that gets the car to its target.
        if (c.reachTarget)
            EXPECT_TRUE(reached);
        else
            EXPECT_TRUE(reversed);
    }
}

TEST(VehicleAIController, KeepsToTheSpeedOfABrakeZone) {
    VehicleArena arena;
    // A 20-unit band across the pitch, from x = -15 to 5.
    auto zone = arena.trigger("SlowBand", {-5, 1.5f, 0}, {20, 3, 60});
    zone->addComponent<BrakeZone>()->targetSpeed = 50;
    auto target = arena.marker({45, kCarY, 0});
    auto driver = arena.addDriver({-45, kCarY, 0}, 90, target, 80);
    auto vehicle = driver->gameObject().getComponent<VehicleController>();

    // All start at 0, so a car that never gets to a stretch fails the lower bounds below instead
    // of passing unnoticed.
    float before = 0, inside = 0, after = 0, limitInside = 0;
    arena.runUntil(
        [&] {
            float x = driver->transform().position().x;
            float v = vehicle->forwardSpeed();
            // Sampling stops a unit before the band begins at -15, so braking inside it cannot
            // affect this figure.
            if (x < -16) before = std::max(before, v);
            // Allow a few units to brake down after the car's centre enters the band.
            if (x > -10 && x < 5) {
                inside = std::max(inside, v);
                limitInside = driver->zoneSpeedLimit();
            }
            // Leaves 15 units after the end of the band for the car to pick up speed again.
            if (x > 20) after = std::max(after, v);
            return x > 30;
        },
        8.0);
    // Zone and driver limits are in km/h while forwardSpeed is in world units per second, so the
    // limit is converted before comparing.
    const float zoneSpeed = 50 / VehicleAIController::kKmhPerUnitSpeed;
    EXPECT_FLOAT_EQ(limitInside, 50);
    EXPECT_GT(before, 20.0f);
    EXPECT_LE(inside, zoneSpeed + 0.5f);
    // The figure is a maximum, so this shows that the car came close to the limit at some point,
    // not that it held it throughout.
    EXPECT_GT(inside, zoneSpeed - 2.0f);
    EXPECT_GT(after, 19.0f);
    // Zero stands for no zone limit, so the driver must have dropped the 50 after leaving the
    // band.
    EXPECT_EQ(driver->zoneSpeedLimit(), 0);
}

TEST(VehicleAIController, FasterDriverReachesAFarTargetSooner) {
    VehicleArena arena;
    struct Lane {
        float maxSpeed;  // the game's difficulty steps
        float z;
        Ref<VehicleAIController> driver = {};
        Ref<GameObject> target = {};
        // Negative means not arrived yet; the loop below relies on it to record only the first
        // arrival.
        double arrived = -1;
    };
    // Lanes lie 20 units apart, which gives the cars room to run side by side. They all cover the
    // same 84 units, so only maxSpeed sets them apart.
    Lane lanes[] = {{80, -20}, {100, 0}, {130, 20}};
    for (Lane& l : lanes) {
        l.target = arena.marker({42, kCarY, l.z});
        l.driver = arena.addDriver({-42, kCarY, l.z}, 90, l.target, l.maxSpeed);
    }
    arena.runUntil(
        [&] {
            bool all = true;
            for (Lane& l : lanes) {
                if (l.arrived < 0 && distanceTo(*l.driver, *l.target) < 3.0f)
                    l.arrived = arena.engine().time();
                all = all && l.arrived >= 0;
            }
            return all;
        },
        6.0);
    // Has to come before the comparisons: a lane still at -1 would otherwise count as the fastest.
    for (const Lane& l : lanes) ASSERT_GT(l.arrived, 0) << l.maxSpeed;
    EXPECT_LT(lanes[1].arrived, lanes[0].arrived - 0.4);
    EXPECT_LT(lanes[2].arrived, lanes[1].arrived - 0.4);
}

TEST(VehicleAIController, DisabledDriverLetsTheCarStop) {
    VehicleArena arena;
    auto target = arena.marker({45, kCarY, 0});
    auto driver = arena.addDriver({-45, kCarY, 0}, 90, target, 100);
    arena.seconds(1.5);
    auto vehicle = driver->gameObject().getComponent<VehicleController>();
    // Makes sure that the car is really moving, or the standstill checked at the end would prove
    // nothing.
    ASSERT_GT(vehicle->forwardSpeed(), 20.0f);

    // Only the driver is switched off. The vehicle component stays enabled, so its throttle and
    // steering have to be back at zero for the car to come to rest.
    driver->setEnabled(false);
    arena.seconds(1.0);
    EXPECT_EQ(vehicle->throttle, 0);
    EXPECT_EQ(vehicle->steering, 0);
    EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.5f);
}

}  // namespace

TEST(VehicleAIController, HoldsItsStationFacingTheTarget) {
    VehicleArena arena;
    auto target = arena.marker({20, kCarY, 10});
    auto driver = arena.addDriver({-30, kCarY, -20}, 0, target);
    driver->holdStation = true;
    driver->station = {-5, 0, 5};
    // Asks for low speed as well as nearness, so a car that merely passes through the post does
    // not count.
    auto atPost = [&] {
        return flatDistance(driver->transform().position(), driver->station) < 3.0f &&
               std::fabs(driver->gameObject().getComponent<VehicleController>()->forwardSpeed()) <
                   1;
    };
    EXPECT_GT(arena.runUntil(atPost, 8.0), 0);
    // Waiting there, not creeping off.
    arena.seconds(2);
    // Allows a unit more than the arrival check, so a car that settled near the 3-unit edge may
    // still shift slightly.
    EXPECT_LT(flatDistance(driver->transform().position(), driver->station), 4.0f);
}

TEST(VehicleAIController, LinesUpBehindTheBallBeforeDrivingThrough) {
    struct Case {
        const char* name;
        Vec3 car;
        float heading;
        bool throughBall;
    };
    // The goal is at -x, the ball at the origin.
    for (Case c : {Case{"on the wrong side", {-20, kCarY, 0}, 90, false},
                   Case{"beside it", {0, kCarY, 20}, 180, false},
                   Case{"behind it and facing it", {20, kCarY, 1}, -90, true}}) {
        SCOPED_TRACE(c.name);
        VehicleArena arena;
        auto ball = arena.marker({0, 2.5f, 0});
        auto driver = arena.addDriver(c.car, c.heading, ball);
        driver->pushTarget = true;
        driver->pushTowards = {-45, 0, 0};
        driver->anticipation = 0;
        arena.frames(2);
        Vec3 aim = driver->aimPoint();
        if (c.throughBall) {
            EXPECT_LT(flatDistance(aim, ball->transform().position()), 3.0f);
            continue;
        }
        // Behind the ball as seen from the goal, and off the line so it does not touch it.
        EXPECT_GT(aim.x, 4.0f);
        // From -20 a straight run to the far side would go through the ball at the origin, so the
        // aim has to lie well to one side in z. The car beside the ball has no such line to avoid.
        if (c.car.x < 0) {
            EXPECT_GT(std::fabs(aim.z), 6.0f);
        }
    }
}

TEST(VehicleAIController, GetsOutFromAgainstAnotherCarAtOnce) {
    VehicleArena arena;
    // A heavy car parked across its nose, the target right behind it.
    auto blocker = arena.addCar({0, kCarY, 4}, 90);
    // A kinematic body is not pushed by collisions, so the driver cannot shove the blocker aside
    // and has to find a way round.
    blocker->gameObject().getComponent<PhysicsBody>()->setKinematic(true);
    auto target = arena.marker({12, kCarY, 12});
    auto driver = arena.addDriver({0, kCarY, 0}, 0, target);
    auto caught = [&] { return distanceTo(*driver, *target) < 3.5f; };
    EXPECT_GT(arena.runUntil(caught, 8.0), 0);
}

TEST(VehicleAIController, NoticesTeamMatesInsideItsDetector) {
    struct Case {
        float detectorRadius;
        int noticed;
    };
    // A team-mate 8.5 units away, another 14 away, and a car of the other side close by.
    for (Case c : {Case{100, 1}, Case{150, 2}, Case{50, 0}}) {
        SCOPED_TRACE(c.detectorRadius);
        VehicleArena arena;
        auto target = arena.marker({40, kCarY, 0});
        auto driver = arena.addDriver({0, kCarY, 0}, 90, target);
        driver->detectorRadius = c.detectorRadius;
        arena.addDriver({6, kCarY, 6}, 0, target);
        arena.addDriver({-14, kCarY, 0}, 0, target);
        // At about 7.1 units this car is within the two larger ranges, so counting it by distance
        // alone would give one too many.
        arena.addDriver({-5, kCarY, -5}, 0, target)->friendly = true;
        // Two frames are enough for the detector to count, and too few for the cars to drive far
        // from the distances above.
        arena.frames(2);
        EXPECT_EQ(driver->noticedTeamMates(), c.noticed);
    }
}
