#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/ArenaKit.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

constexpr float kAspect = 16.0f / 9;
// The goals' structure: posts and nets from the goal lines back, this wide and high.
constexpr float kGoalLine = content::arena::kHalfLength,
                kGoalHalfWidth = content::arena::kGoalHalfWidth,
                kCrossbar = content::arena::kGoalHeight;

// Where a point shows on a 16:9 screen, -1..1 each way; false when it is behind the camera.
bool onScreen(Engine& e, Vec3 p, float* ndcY = nullptr) {
    auto cam = Camera::main(e);
    const Transform& t = cam->transform();
    Vec3 local = t.rotation().inverse() * (p - t.position());
    if (local.z <= cam->nearPlane) return false;
    float tanHalf = std::tan(cam->fieldOfViewAt(kAspect) * kDegToRad / 2);
    float x = local.x / (local.z * tanHalf * kAspect), y = local.y / (local.z * tanHalf);
    if (ndcY) *ndcY = y;
    return std::fabs(x) <= 1 && std::fabs(y) <= 1;
}

// Drives the player's car towards a world point through the move stick, as a player would
// push it relative to the camera.
void driveTowards(GameplayWorld& w, Vec3 to) {
    auto cam = Camera::main(w.engine());
    Vec3 p = w.controller().playerRef->transform().position();
    Vec3 d = Vec3{to.x - p.x, 0, to.z - p.z}.normalized();
    Vec3 r = cam->transform().right(), f = cam->transform().forward();
    r = Vec3{r.x, 0, r.z}.normalized();
    f = Vec3{f.x, 0, f.z}.normalized();
    w.engine().input().setAxis("Horizontal", dot(d, r));
    w.engine().input().setAxis("Vertical", dot(d, f));
}

bool ballMarked(GameplayWorld& w, RenderFrontEnd& front) {
    DrawList list = front.build(w.engine(), 1280, 720);
    for (const UiElement& el : list.canvas)
        if (el.object && el.object->name() == "BallMarker") return true;
    return false;
}

TEST(Camera, AtTheOpeningKickOffTheBallIsInViewAboveThePlayersCar) {
    for (int environment = 0; environment < 3; ++environment) {
        GameplayWorld w;
        w.playLevel(1, 0, environment);
        auto& c = w.controller();
        ASSERT_TRUE(w.runUntil([&] { return !c.countingDown(); }, 5)) << "GO";
        float ballY = 0, carY = 0;
        EXPECT_TRUE(onScreen(w.engine(), c.currentBall->transform().position(), &ballY))
            << environment;
        Vec3 roof = c.playerRef->transform().position() + Vec3{0, 1.5f, 2};
        onScreen(w.engine(), roof, &carY);
        EXPECT_GT(ballY, carY + 0.15f) << environment << ": the ball shows over the car";
        EXPECT_LT(ballY, 0.7f) << environment << ": and clear of the score row";
        EXPECT_GT(carY, -1.0f) << environment << ": with the car in the picture too";
    }
}

TEST(Camera, DrivingIntoEitherGoalNeverTakesItIntoTheGoalAndKeepsCarAndBallShown) {
    for (int environment = 0; environment < 3; ++environment)
        for (float end : {1.0f, -1.0f}) {
            SCOPED_TRACE("arena " + std::to_string(environment) + " end " +
                         std::to_string(int(end)));
            GameplayWorld w;
            RenderFrontEnd front;
            w.playLevel(1, 0, environment);
            w.seconds(1.6);  // past GO
            auto& c = w.controller();
            // The ball out on the wing, the car heading for the goal from in front of it.
            c.currentBall->transform().setPosition({-22, 2.6f, 0});
            c.currentBall->getComponent<PhysicsBody>()->setVelocity({});
            c.playerRef->transform().setPositionAndRotation({3, 0.6f, end * 30},
                                                            Quat::euler(0, end > 0 ? 0 : 180, 0));
            int inGoalFrames = 0, carShown = 0;
            for (int f = 0; f < 5 * 60; ++f) {
                // In to the back of the net, then out again.
                driveTowards(w, f < 3 * 60 ? Vec3{3, 0, end * 62} : Vec3{0, 0, 0});
                w.frames(1);
                Vec3 cam = Camera::main(w.engine())->transform().position();
                ASSERT_LT(std::fabs(cam.z), kGoalLine)
                    << "frame " << f << ": the camera is in or behind a goal";
                Vec3 car = c.playerRef->transform().position();
                if (std::fabs(car.z) > kGoalLine + 2) {
                    ++inGoalFrames;
                    carShown += onScreen(w.engine(), car + Vec3{0, 0.5f, 0});
                    // Settled in front of the mouth, looking in under the crossbar rather
                    // than through the posts or down through the net's roof.
                    if (inGoalFrames > 60) {
                        EXPECT_LT(cam.y, kCrossbar) << "frame " << f;
                        EXPECT_LT(std::fabs(cam.x), kGoalHalfWidth) << "frame " << f;
                    }
                }
                if (f % 15 == 0) {
                    Vec3 ball = c.currentBall->transform().position();
                    EXPECT_TRUE(onScreen(w.engine(), ball) || ballMarked(w, front))
                        << "frame " << f << ": the ball is neither in view nor marked";
                }
            }
            EXPECT_GT(inGoalFrames, 30) << "the car got into the goal";
            EXPECT_GT(carShown, inGoalFrames * 9 / 10) << "the car in the goal is in view";
        }
}

}  // namespace
