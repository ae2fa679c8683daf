/*
 * Plays simulated matches and staged mishaps to check that computer cars get out of trouble on
 * their own: lying tipped over, standing on another car, or sitting in a goal without the ball.
 * watchMatch samples a running match after each frame and keeps the longest unbroken spell of each
 * trouble, which the whole-match test holds against limits in seconds. The staged tests use
 * Placed, which starts a level, moves one car into a chosen pose and then lets the world run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// What a match looked like for the computer cars, sampled every frame.
struct MatchWatch {
    float longestTipped = 0;    // seconds a car spent off its wheels in one go
    float longestOnACar = 0;    // seconds a car spent standing on another car in one go
    float longestInRecess = 0;  // seconds a car spent inside a goal recess without the ball
    int flips = 0;
};

MatchWatch watchMatch(int environment, int level, uint64_t seed, double seconds) {
    GameplayWorld w(seed);
    w.playLevel(level, 0, environment);
    MatchWatch m;
    struct Runs {
        float tipped = 0, onCar = 0, recess = 0;
        bool wasTipped = false;
    };
    // Keyed by car object, so a spell belongs to one car and carries over from frame to frame.
    std::map<const GameObject*, Runs> runs;
    // Has to match the world's frame length. The frame count below assumes 60 a second too, so 44
    // s is 2640 frames.
    const float dt = 1.0f / 60;
    int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        w.frames(1);
        auto& lm = w.level();
        Vec3 ball = w.controller().currentBall->transform().position();
        std::vector<Vec3> cars;
        for (auto& vc : lm.AllVantorAICars)
            if (vc) cars.push_back(vc->transform().position());
        if (w.controller().playerRef)
            cars.push_back(w.controller().playerRef->transform().position());
        for (auto& vc : lm.AllVantorAICars) {
            if (!vc) continue;
            Runs& r = runs[&vc->gameObject()];
            Transform& t = vc->transform();
            Vec3 p = t.position();
            // The y of the car's own up axis is the cosine of its tilt, so under 0.5 means leaning
            // more than 60 degrees.
            bool tipped = (t.rotation() * Vec3::up()).y < 0.5f;
            if (tipped && !r.wasTipped) m.flips++;
            r.wasTipped = tipped;
            r.tipped = tipped ? r.tipped + dt : 0;
            bool onCar = false;
            // The list holds this car too; comparing positions leaves it out.
            for (Vec3 o : cars)
                if (!(o == p) && std::hypot(o.x - p.x, o.z - p.z) < 2.5f && p.y > o.y + 1.2f)
                    onCar = true;
            r.onCar = onCar ? r.onCar + dt : 0;
            bool inRecess = std::fabs(p.z) > 53 && std::fabs(p.x) < 9;
            // The product is positive only when ball and car are at the same end. A car at z -57
            // with the ball at z 52 gives a negative one, so its spell goes on.
            bool ballThere = std::fabs(ball.z) > 50 && ball.z * p.z > 0;
            r.recess = inRecess && !ballThere ? r.recess + dt : 0;
            m.longestTipped = std::max(m.longestTipped, r.tipped);
            m.longestOnACar = std::max(m.longestOnACar, r.onCar);
            m.longestInRecess = std::max(m.longestInRecess, r.recess);
        }
    }
    return m;
}

// Level 2 against a player who does nothing: the computer cars of both sides go at it.
TEST(CarsOnWheels, InWholeMatchesNoCarStaysOffItsWheelsOnACarOrInANet) {
    for (int environment = 0; environment < 3; ++environment) {
        MatchWatch m = watchMatch(environment, 2, 1, 44);
        EXPECT_LT(m.longestTipped, 1.0f) << environment;
        EXPECT_LT(m.longestOnACar, 1.0f) << environment;
        EXPECT_LT(m.longestInRecess, 3.0f) << environment;
    }
}

// A car well clear of the others, past GO.
struct Placed {
    GameplayWorld w;
    Ref<GameObject> car;
    explicit Placed(Vec3 at, Quat rotation) {
        w.playLevel(1);
        w.seconds(1.6);
        car = w.level().NPCFriendlyCar1;
        car->transform().setPositionAndRotation(at, rotation);
        auto body = car->getComponent<PhysicsBody>();
        // Speed left from the drive so far would carry the car out of the pose.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Allows about 26 degrees of lean, which is stricter than merely not counting as tipped.
    bool onItsWheels() const { return car->transform().up().y > 0.9f; }
};

TEST(CarsOnWheels, ATippedOverComputerCarIsBackOnItsWheelsWithinASecond) {
    // Each resting on the felt as placed.
    const struct {
        const char* name;
        Quat rotation;
        float height;
    } cases[] = {{"on its roof", Quat::euler(180, 0, 0), 1.6f},
                 {"on its side", Quat::euler(0, 30, 90), 1.1f},
                 {"on its nose", Quat::euler(-90, 0, 0), 2.1f}};
    for (const auto& k : cases) {
        Placed p({-20, k.height, 20}, k.rotation);
        p.w.frames(5);
        EXPECT_LT(p.car->transform().up().y, 0.5f) << k.name << ": tipped as placed";
        // Five frames have already run, so this completes one second since the car was placed.
        p.w.seconds(1.0 - 5.0 / 60);
        EXPECT_TRUE(p.onItsWheels()) << k.name;
        EXPECT_LT(p.car->transform().position().y, 2.0f) << k.name << ": down by the felt";
    }
}

TEST(CarsOnWheels, ACarThatLandsOnAnotherIsMovedOffIt) {
    Placed p({-20, 1, 20}, Quat::euler(0, 90, 0));
    auto under = p.w.level().NPCFriendlyCar2;
    under->transform().setPositionAndRotation({-20, 1, 20}, Quat::identity());
    // Only the position changes: the upper car keeps its quarter turn and lies crosswise over the
    // lower one.
    p.car->transform().setPosition({-20, 3.2f, 20});
    p.w.seconds(1);
    Vec3 top = p.car->transform().position(), bottom = under->transform().position();
    EXPECT_TRUE(p.onItsWheels());
    EXPECT_LT(top.y, 1.5f) << "on the felt, not on the other car";
    EXPECT_GT(flatDistance(top, bottom), 2.5f);
}

TEST(CarsOnWheels, AComputerCarBacksOutOfAGoalRecessWithoutTheBall) {
    // Nose into the net at both ends, square and at an angle.
    for (float end : {-1.0f, 1.0f})
        for (float angle : {0.0f, 40.0f}) {
            // Yaw 0 faces +z and 180 faces -z, so the nose points into the net at either end
            // before the angle is added.
            Placed p({end * 3, 1, end * 57.5f}, Quat::euler(0, (end > 0 ? 0 : 180) + angle, 0));
            // At midfield the ball is in neither goal, so the car has no reason to stay in the
            // recess.
            p.w.controller().currentBall->transform().setPosition({20, 3, 0});
            ASSERT_TRUE(
                p.w.runUntil([&] { return std::fabs(p.car->transform().position().z) < 52; }, 3))
                << end << " " << angle;
        }
}

}  // namespace
