/*
 * Simulates a car in a walled arena and checks how it rests, corners, recovers from being tipped
 * or thrown, and slows when switched off. Each scenario builds its own arena, so no state carries
 * over between cases. A scenario places the car, sets inputs or body velocity, steps the
 * simulation, then reads wheel contact, speed and uprightness. Uprightness is the dot product of
 * the car's up axis with world up: 1 is level, -1 is on the roof, and 0.95 allows a tilt of about
 * 18 degrees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/VehicleArena.h"

using namespace cs;
using cs::test::uprightness;
using cs::test::VehicleArena;

namespace {

// Degrees in the arena's convention, 0 along +z and 90 along +x. The result jumps between 180 and
// -180, so differences between two headings must be wrapped.
float headingOf(const GameObject& o) {
    Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

TEST(VehicleController, RestsOnItsFourWheelsClearOfTheGround) {
    VehicleArena arena;
    auto car = arena.addCar({0, VehicleArena::kCarY, 0});
    arena.seconds(1.5);
    const auto& body = car->gameObject().getComponent<PhysicsBody>();
    EXPECT_EQ(car->groundedWheels(), 4);
    EXPECT_LT(body->speed(), 0.05f);
    EXPECT_GT(uprightness(car->gameObject()), 0.999f);
    // The chassis box (half height 0.5) hangs on its springs, not on the felt.
    float bottom = car->transform().position().y - 0.5f;
    EXPECT_GT(bottom, 0.2f);
    EXPECT_LT(bottom, car->suspensionLength + car->wheelRadius);
}

TEST(VehicleController, TurnsAtTopSpeedWithoutRollingOrSpinning) {
    struct Case {
        float steering;
        float turnSign;  // which way the heading must go; 0 for straight on
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.steering);
        VehicleArena arena;
        // Up the length of the pitch, starting by the side it turns away from.
        auto car = arena.addCar({-47, VehicleArena::kCarY, 27 * c.turnSign}, 90);
        car->setInputs(1, 0, 0);
        arena.seconds(1.2);
        // Cornering only means something near top speed, so a slow run-up ends the whole test
        // here, later cases included.
        ASSERT_GT(car->forwardSpeed(), 0.85f * car->topSpeed);

        car->setInputs(1, c.steering, 0);
        float last = headingOf(car->gameObject());
        float turned = 0, lowestUpright = 1, sideslip = 0;
        int framesOffTheGround = 0;
        for (int frame = 0; frame < 90; ++frame) {
            arena.frames(1);
            float h = headingOf(car->gameObject());
            // Wrapping keeps the sum continuous across the jump: going from 179 to -179 gives
            // -358, which becomes a turn of 2.
            turned += std::remainder(h - last, 360.0f);
            last = h;
            lowestUpright = std::min(lowestUpright, uprightness(car->gameObject()));
            if (car->groundedWheels() < 4) framesOffTheGround++;
            Vec3 v = car->gameObject().getComponent<PhysicsBody>()->velocity();
            float across = dot(v, car->transform().right());
            // The angle between travel and nose, worst frame kept, with slides to either side
            // counted alike.
            sideslip = std::max(sideslip, std::fabs(std::atan2(across, car->forwardSpeed())));
        }
        EXPECT_GT(lowestUpright, 0.95f);
        EXPECT_EQ(framesOffTheGround, 0);
        // Pointing where it goes all the way round: it never slides out.
        EXPECT_LT(sideslip * kRadToDeg, 5.0f);
        EXPECT_GT(car->forwardSpeed(), 0.9f * car->topSpeed);
        // Multiplying by the sign lets one bound serve both directions: a left turn of -75 counts
        // as 75.
        if (c.turnSign == 0)
            EXPECT_NEAR(turned, 0, 1.0f);
        else
            EXPECT_GT(turned * c.turnSign, 70.0f);
    }
}

TEST(VehicleController, RightsItselfWithinTwoSeconds) {
    struct Case {
        const char* name;
        Quat rotation;
        float height;
    };
    // Each height leaves the box clear of the floor at the start. Nose down, it reaches about 2.06
    // below its centre, hence 2.5.
    for (Case c : {Case{"on its roof", Quat::euler(0, 30, 180), 1.2f},
                   Case{"on its side", Quat::euler(0, -60, 90), 1.5f},
                   Case{"nose down", Quat::euler(80, 0, 0), 2.5f}}) {
        SCOPED_TRACE(c.name);
        VehicleArena arena;
        auto car = arena.addCar({10, c.height, 5}, 0, c.rotation);
        double took = arena.runUntil(
            [&] { return uprightness(car->gameObject()) > 0.95f && car->groundedWheels() == 4; },
            2.0);
        // A timeout returns -1, so any positive time means the car recovered within the limit.
        EXPECT_GT(took, 0);
        EXPECT_FALSE(car->righting());
    }
}

TEST(VehicleController, LandsOnItsWheelsAfterAKnockIntoTheAir) {
    struct Case {
        float upward;  // units per second
        Vec3 spin;     // radians per second about the world axes
    };
    for (Case c : {Case{6, {0, 0, 4}}, Case{6, {-4, 0, 0}}, Case{8, {2, 0, 3}}}) {
        SCOPED_TRACE(c.spin.x + c.spin.z);
        VehicleArena arena;
        auto car = arena.addCar({0, VehicleArena::kCarY, 0}, 30);
        arena.seconds(0.5);
        const auto& body = car->gameObject().getComponent<PhysicsBody>();
        body->setVelocity({0, c.upward, 0});
        body->setAngularVelocity(c.spin);
        bool neededRighting = false;
        // Without this the wait could end on the first frame, before the wheels have left the
        // ground.
        bool flew = false;
        double took = arena.runUntil(
            [&] {
                // Latched every frame, because righting could start and finish before the landing.
                neededRighting = neededRighting || car->righting();
                flew = flew || car->groundedWheels() == 0;
                return flew && car->groundedWheels() == 4 && uprightness(car->gameObject()) > 0.95f;
            },
            2.0);
        EXPECT_GT(took, 0);
        EXPECT_FALSE(neededRighting);
    }
}

TEST(VehicleController, DisabledCarOnlyCoasts) {
    VehicleArena arena;
    auto car = arena.addCar({-47, VehicleArena::kCarY, 0}, 90);
    car->setInputs(1, 0, 0);
    arena.seconds(1.2);
    const auto& body = car->gameObject().getComponent<PhysicsBody>();
    // Along the ground: the car drops onto its belly once the springs stop holding it.
    auto groundSpeed = [&] { return std::hypot(body->velocity().x, body->velocity().z); };
    float start = groundSpeed();
    ASSERT_GT(start, 20.0f);

    // The full throttle input stays set, so the slowdown must come from disabling the controller.
    car->setEnabled(false);
    float previous = start;
    bool neverFaster = true;
    for (int frame = 0; frame < 60; ++frame) {
        arena.frames(1);
        // The tolerance absorbs tiny gains; over 60 frames they could add up to 0.06 at most, far
        // below the required loss of 3.
        neverFaster = neverFaster && groundSpeed() <= previous + 1e-3f;
        previous = groundSpeed();
    }
    EXPECT_TRUE(neverFaster);
    EXPECT_LT(groundSpeed(), start - 3.0f);
}

}  // namespace
