#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/VehicleArena.h"

using namespace cs;
using cs::test::uprightness;
using cs::test::VehicleArena;

namespace {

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

TEST(VehicleController, DrivesAndTurnsAtSpeedWithoutRolling) {
    struct Case {
        float steering;
        float turnSign;  // which way the heading must go; 0 for straight on
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{-1, -1}}) {
        VehicleArena arena;
        // Down the length of the pitch; a turn at top speed starts by the side it turns from.
        float x = c.turnSign == 0 ? -47.0f : 20.0f;
        auto car = arena.addCar({x, VehicleArena::kCarY, 22 * c.turnSign}, 90);
        arena.seconds(0.5);
        car->setInputs(1, c.steering, 0);
        float last = headingOf(car->gameObject());
        float turned = 0, lowestUpright = 1;
        int framesOffTheGround = 0;
        for (int frame = 0; frame < 150; ++frame) {
            arena.frames(1);
            float h = headingOf(car->gameObject());
            turned += std::remainder(h - last, 360.0f);
            last = h;
            lowestUpright = std::min(lowestUpright, uprightness(car->gameObject()));
            if (car->groundedWheels() < 4) framesOffTheGround++;
        }
        SCOPED_TRACE(c.steering);
        EXPECT_GT(lowestUpright, 0.95f);
        EXPECT_LE(framesOffTheGround, 3);
        if (c.turnSign == 0) {
            EXPECT_NEAR(car->forwardSpeed(), car->topSpeed, 1.0f);
            EXPECT_NEAR(turned, 0, 2.0f);
        } else {
            EXPECT_GT(turned * c.turnSign, 180.0f);  // more than half a circle in 2.5 s
            // Still pointing where it goes at speed: it has not spun out.
            EXPECT_GT(car->forwardSpeed(), 0.9f * car->topSpeed);
        }
    }
}

TEST(VehicleController, RightsItselfWithinTwoSeconds) {
    struct Case {
        const char* name;
        Quat rotation;
        float height;
    };
    for (Case c : {Case{"on its roof", Quat::euler(0, 30, 180), 1.2f},
                   Case{"on its side", Quat::euler(0, -60, 90), 1.5f},
                   Case{"nose down", Quat::euler(80, 0, 0), 2.5f}}) {
        SCOPED_TRACE(c.name);
        VehicleArena arena;
        auto car = arena.addCar({10, c.height, 5}, 0, c.rotation);
        double took = arena.runUntil(
            [&] { return uprightness(car->gameObject()) > 0.95f && car->groundedWheels() == 4; },
            2.0);
        EXPECT_GT(took, 0);
        EXPECT_FALSE(car->righting());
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

    car->setEnabled(false);
    float previous = start;
    bool neverFaster = true;
    for (int frame = 0; frame < 60; ++frame) {
        arena.frames(1);
        neverFaster = neverFaster && groundSpeed() <= previous + 1e-3f;
        previous = groundSpeed();
    }
    EXPECT_TRUE(neverFaster);
    EXPECT_LT(groundSpeed(), start - 3.0f);
}

}  // namespace
