/*
 * Drives a car frame by frame in front of a following camera and checks where the camera ends up
 * and which way it looks. The fixture builds the car and camera, and drive() turns, moves and
 * steps the world, so successive calls in a test continue from the state the last one left. The
 * final test needs no world: it checks the field of view a Camera gives for different window
 * shapes.
 */
#include "platform/render/CameraFollow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

struct Follow : ::testing::Test {
    Ref<GameObject> car;
    Ref<CameraFollow> follow;
    // `world` is declared last because its builder assigns `car` and `follow`, which must already
    // be constructed by then. It is also destroyed before them.
    TestWorld world{[this](Engine& e) {
        car = e.createObject("Car");
        auto cam = e.createObject("Camera");
        cam->transform().setPosition({0, 14, -14});
        follow = cam->addComponent<CameraFollow>();
        follow->target = car;
    }};
    // The heading is absolute and taken up at once, not turned into. At speed 15 the car moves
    // 0.25 a frame; at speed 0 it stays put while the camera still gets its frames.
    void SetUp() override { world.boot(); }
    // Drives the car for `seconds` at `speed` along its heading.
    void drive(float heading, float speed, double seconds) {
        car->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        int frames = int(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            car->transform().setPosition(car->transform().position() +
                                         car->transform().forward() * (speed / 60));
            world.frames(1);
        }
    }
};

TEST_F(Follow, AtNoRotationDampingItDriftsBehindACarDrivingAwayButNotAParkedOne) {
    drive(0, 0, 0.5);
    EXPECT_NEAR(follow->heading(), 0, 1e-3f);
    drive(60, 0, 3);
    EXPECT_NEAR(follow->heading(), 0, 1e-3f) << "a parked car turning leaves the camera be";
    drive(60, 15, 3);
    EXPECT_GT(follow->heading(), 50) << "it swings round behind a car driving on";
}

TEST_F(Follow, ACarTurnedToFaceTheCameraDoesNotSpinItRound) {
    drive(0, 15, 1);
    // The car goes 15 units out and then 45 back, so the heading must hold even while the car
    // comes past its starting point.
    drive(180, 15, 3);  // driving back towards the camera
    EXPECT_NEAR(follow->heading(), 0, 1e-3f);
}

TEST_F(Follow, RotationDampingSwingsItRoundQuickly) {
    follow->rotationDamping = 10;
    drive(90, 0, 1);
    EXPECT_NEAR(follow->heading(), 90, 0.5f);
}

TEST_F(Follow, TheCameraStaysInsideItsBounds) {
    follow->boundsMin = {-30, 1, -50};
    // The camera starts at height 14, above the limit of 11, so the height check has something to
    // hold down as well.
    follow->boundsMax = {30, 11, 50};
    car->transform().setPosition({28, 0.5f, 0});
    follow->rotationDamping = 10;
    drive(-90, 0, 1);  // facing in from the right wall: the camera would sit outside it
    Vec3 p = follow->transform().position();
    EXPECT_LE(p.x, 30.0f);
    EXPECT_LE(p.y, 11.0f);
    car->transform().setPosition({0, 0.5f, -49});
    drive(0, 0, 1);  // by the near goal: the camera would look through its net
    EXPECT_GE(follow->transform().position().z, -50.0f);
}

TEST_F(Follow, ATargetBeyondTheBoundsEndsIsWatchedFromInFrontOfTheOpening) {
    follow->boundsMin = {-30, 1, -50};
    follow->boundsMax = {30, 11, 50};
    follow->mouthHalfWidth = 7;
    follow->mouthHeight = 5;
    follow->rotationDamping = 10;
    car->transform().setPosition({6, 0.5f, 57});  // in the far goal, turned to face out
    drive(200, 0, 2);
    Vec3 p = follow->transform().position();
    // Here the limits are the mouth's half width of 7 and height of 5, with 0.01 to spare, not the
    // wider bounds of 30 and 11.
    EXPECT_LE(std::fabs(p.x), 7.01f);
    EXPECT_LE(p.y, 5.01f);
    EXPECT_LE(p.z, 50.0f);
    Vec3 toCar = (car->transform().position() - p).normalized();
    EXPECT_GT(dot(follow->transform().forward(), toCar), 0.99f) << "looking at the car";
    car->transform().setPosition({6, 0.5f, 30});  // back on the pitch: free again
    drive(0, 0, 2);
    // A height above 5.5 is more than the mouth allows, so it shows that the limit was dropped
    // once the car returned.
    EXPECT_GT(follow->transform().position().y, 5.5f);
}

// The car stays parked, so changes in the view's slope come from the ball alone. The last step
// removes the ball and must give the same slope as with the ball behind, which shows that it is
// ignored fully and not just weighted less.
TEST_F(Follow, ItLooksPartWayToWhatElseItShowsWhileThatIsAhead) {
    auto ball = world.engine().createObject("Ball");
    follow->alsoShow = ball;
    follow->alsoShowShare = 0.5f;
    ball->transform().setPosition({0, 0, 60});
    drive(0, 0, 0.5);
    float ahead = follow->transform().forward().y;
    ball->transform().setPosition({0, 0, -60});  // behind the camera: ignored
    drive(0, 0, 0.5);
    float behind = follow->transform().forward().y;
    EXPECT_GT(ahead, behind) << "raised towards the ball ahead";
    follow->alsoShow = Ref<GameObject>();
    drive(0, 0, 0.5);
    EXPECT_NEAR(follow->transform().forward().y, behind, 1e-4f);
}

TEST(CameraView, APortraitWindowWidensTheViewSoItIsNeverNarrowerThanAtFourToThree) {
    Camera c;
    EXPECT_FLOAT_EQ(c.fieldOfViewAt(16.0f / 9), 60);
    EXPECT_FLOAT_EQ(c.fieldOfViewAt(4.0f / 3), 60);
    float portrait = c.fieldOfViewAt(9.0f / 16);
    // Turns a vertical angle into a horizontal one through the tangent of its half. At 4:3 and 60
    // degrees that is tan 30 * 4/3 = 0.770, about 75 degrees across; a 9:16 window needs about 108
    // degrees of height to match it.
    float across = 2 * std::atan(std::tan(portrait * kDegToRad / 2) * 9 / 16) * kRadToDeg;
    float across43 = 2 * std::atan(std::tan(30 * kDegToRad) * 4 / 3) * kRadToDeg;
    EXPECT_NEAR(across, across43, 0.01f);
}

}  // namespace
