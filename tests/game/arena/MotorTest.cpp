/*
 * Tests how stick input becomes a car's heading and speed, and how the boost and the ball strike
 * build on that. The single-car tests use a small hand-built scene with a floor, a camera and one
 * car, while the boost, garage and strike tests play a real level and wait for the kick-off where
 * they need a free car. Most tests set an axis or press a key on the engine's input, run frames so
 * the motor reads it, then compare the motor's fields or the body's velocity. Input has to be set
 * before the frames run, and the first frame only reads it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/NOSHandler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

// Stick right is 90 degrees and stick ahead is 0, with the camera's heading added: (0, -1) under a
// camera at 90 gives 180 + 90 = 270, the same as -90. Tilt is capped at 1, so (1, 1) does not give
// 1.41. A stick at rest, or as near to it as 0.0005, gives angle 0 and tilt 0 whatever the camera
// heading.
TEST(MotorSticks, StickTurnsIntoAHeadingRelativeToTheCamera) {
    struct Case {
        float x, y;
        float cameraHeading;
        float angle, tilt;
    };
    for (Case c : {Case{0, 1, 0, 0, 1}, Case{1, 0, 0, 90, 1}, Case{-0.5f, 0, 0, -90, 0.5f},
                   Case{0, 1, 180, 180, 1}, Case{1, 1, 0, 45, 1}, Case{0.0005f, 0, 0, 0, 0},
                   Case{0, 0, 90, 0, 0}, Case{0, -1, 90, -90, 1}}) {
        // The 30 degree pitch tilts the camera's forward vector towards the ground, yet the
        // expected angles ignore it, so only the horizontal direction may count.
        Quat cam = Quat::euler(30, c.cameraHeading, 0);  // looking down at the pitch
        auto s = DualStickShooterCharaMotor::stickToHeading(c.x, c.y, cam * Vec3::right(),
                                                            cam * Vec3::forward());
        // The remainder lies between -180 and 180, so 270 matches -90 and -180 matches 180.
        float d = std::remainder(s.angle - c.angle, 360.0f);
        EXPECT_NEAR(d, 0, 0.01f) << c.x << "," << c.y << " camera " << c.cameraHeading;
        EXPECT_NEAR(s.tilt, c.tilt, 1e-5f);
    }
}

// A car on a flat floor with the camera behind it looking along +z.
struct MotorWorld : ::testing::Test {
    TestWorld world{[](Engine& e) {
        auto floor = e.createObject("Floor");
        // The floor is 1 thick, so its top lies at y = 0 and the car, 1 high and centred at 0.6,
        // starts 0.1 above it.
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {400, 1, 400};
        auto cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        auto car = e.createObject("Car");
        car->transform().setPosition({0, 0.6f, 0});
        car->addComponent<BoxCollider>()->size = {2, 1, 4};
        // With rotation frozen, contacts cannot spin the car, so a change of heading comes from
        // the motor.
        car->addComponent<PhysicsBody>()->constraints = FreezeRotation;
        car->addComponent<DualStickShooterCharaMotor>();
    }};
    // Built from the engine inside world, so it must stay declared after world.
    PhysicsWorld physics{world.engine()};
    // Empty until SetUp has booted the world; heading() and speed() depend on it.
    Ref<DualStickShooterCharaMotor> motor;
    Input& input() { return world.engine().input(); }
    float heading() { return DualStickShooterCharaMotor::headingOf(motor->transform().forward()); }
    float speed() { return motor->gameObject().getComponent<PhysicsBody>()->speed(); }

    void SetUp() override {
        world.boot();
        motor = world.engine().findObjectOfType<DualStickShooterCharaMotor>();
        world.frames(5);
    }
    // Runs before the fixture's members are destroyed, so the engine stops while physics still
    // exists.
    void TearDown() override { world.engine().shutdown(); }
};

// Tilt scales the turn rate but not the speed. Half tilt turns at 360 degrees a second, so 0.1 s
// gives 36 degrees, and the tolerance of 6.1 allows one 6 degree step either way.
TEST_F(MotorWorld, HalfTiltTurnsAtHalfRateAndStillDrivesAtCarSpeed) {
    input().setAxis("Horizontal", 0.5f);  // heading 90 at half tilt
    world.frames(1);                      // the sticks are read
    world.frames(6);                      // 0.1 s of steps at up to 360 degrees a second
    EXPECT_NEAR(motor->worldOrientAngle, 36, 6.1f);
    EXPECT_NEAR(speed(), 25, 0.5f);
    // Half a second more would be 180 degrees at this rate, so reaching 90 also shows that the
    // turn stops at its target.
    world.seconds(0.5);
    EXPECT_NEAR(heading(), 90, 0.5f);
    EXPECT_NEAR(speed(), 25, 0.5f);
}

TEST_F(MotorWorld, ABoostedCarDrivesFasterForTheBoostAndThenCruisesAgain) {
    auto nos = motor->gameObject().addComponent<NOSHandler>();
    input().setAxis("Vertical", 1);
    world.seconds(0.3);
    const float cruise = speed();
    EXPECT_NEAR(cruise, motor->CarSpeed, 0.5f);
    input().pressKey("N");
    world.seconds(0.5);
    EXPECT_NEAR(speed(), motor->drivingSpeed(), 0.5f);
    EXPECT_GT(speed(), cruise * 1.5f);
    // Half a second of the boost has already passed, so this wait ends about 0.5 s after it and
    // leaves time to slow to cruising speed.
    world.seconds(nos->nosDelay);
    EXPECT_NEAR(speed(), cruise, 0.5f);
}

// A tilt of 0.008 is enough to drive but not to turn. If the turn rate merely scaled with tilt,
// 720 * 0.008 * 0.5 s would give almost 3 degrees, far outside the tolerance.
TEST_F(MotorWorld, SlightTiltDrivesWithoutTurning) {
    input().setAxis("Horizontal", 0.008f);
    world.seconds(0.5);
    EXPECT_NEAR(heading(), 0, 0.01f);
    EXPECT_NEAR(speed(), 25, 0.5f);
}

TEST_F(MotorWorld, AimStickWinsTheTurnAndReleasingCoasts) {
    input().setAxis("Vertical", 1);
    input().setAxis("Horizontal2", -1);  // aim left while driving ahead
    world.seconds(0.3);
    EXPECT_NEAR(heading(), -90, 1);
    Vec3 v = motor->gameObject().getComponent<PhysicsBody>()->velocity();
    Vec3 f = motor->transform().forward();
    // A dot product above 0.99 keeps the velocity within about 8 degrees of the car's nose,
    // although the driving stick still points ahead.
    EXPECT_GT(dot(v.normalized(), f), 0.99f) << "drives along its own forward";
    input().setAxis("Vertical", 0);
    input().setAxis("Horizontal2", 0);
    world.frames(2);
    float coasting = speed();
    EXPECT_GT(coasting, 15) << "the motor leaves the velocity to physics";
    world.seconds(1);
    EXPECT_LT(speed(), coasting);
}

TEST_F(MotorWorld, FacingTheCameraAFullTiltAwayTurnsRoundInAQuarterSecond) {
    // The car is turned while the motor is off, so the motor cannot steer against it. Once enabled
    // again, and before another frame runs, its angle must already match the new rotation; a stale
    // 0 would leave nothing to turn.
    motor->setEnabled(false);
    motor->transform().setRotation(Quat::euler(0, 180, 0));
    world.frames(2);
    motor->setEnabled(true);
    EXPECT_NEAR(std::fabs(motor->worldOrientAngle), 180, 0.01f);
    input().setAxis("Vertical", 1);
    // This frame reads the stick and is left out of the count.
    world.frames(1);
    int frames = 0;
    // The limit of 60 frames makes a car that never comes round fail the test instead of hanging
    // it.
    while (std::fabs(std::remainder(heading(), 360.0f)) > 0.5f && frames < 60) {
        world.frames(1);
        frames++;
    }
    // 180 degrees at 720 a second take 0.25 s, or 15 frames; the tolerance accepts 13 to 17.
    EXPECT_NEAR(frames / 60.0, 0.25, 0.04);
}

}  // namespace

namespace {

// The button multiplies whatever forwardSpeed holds when pressed, so 10 becomes 30 and returns to
// 10 after nosDelay. The checks at 2.9 s and about 3.1 s sit on either side of the 3 s end.
TEST(Boost, TriplesForwardSpeedOnceForItsDelay) {
    cs::test::GameplayWorld w;
    w.playLevel(1);
    w.seconds(1.6);  // past GO
    auto car = w.controller().playerRef;
    auto motor = car->getComponent<DualStickShooterCharaMotor>();
    auto nos = car->getComponent<NOSHandler>();
    EXPECT_TRUE(car->findChild("BallForce")->activeSelf() == false) << "hidden in versus";
    motor->forwardSpeed = 10;
    nos->nosDelay = 3;
    w.engine().findPath("Canvas/Gameplay Buttons/BoostButton")->getComponent<Button>()->press();
    w.frames(1);
    EXPECT_EQ(motor->forwardSpeed, 30);
    w.seconds(2.9);
    EXPECT_EQ(motor->forwardSpeed, 30);
    w.seconds(0.2);
    EXPECT_EQ(motor->forwardSpeed, 10);
    w.engine().input().pressKey("N");
    // Well inside the 3 s a second boost would last, so a wrongly accepted key press would still
    // show 30.
    w.seconds(1);
    EXPECT_EQ(motor->forwardSpeed, 10) << "one boost per car";
}

TEST(Boost, ShowsAFlameAndRoarsWhileItRunsAndRaisesTheDrivingSpeed) {
    cs::test::GameplayWorld w;
    w.playLevel(1);
    w.seconds(1.6);  // past GO
    auto car = w.controller().playerRef;
    auto motor = car->getComponent<DualStickShooterCharaMotor>();
    auto flame = car->findChild("BoostFlame");
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_EQ(motor->drivingSpeed(), motor->CarSpeed);
    // Clears sounds from the kick-off so that only the boost can supply the clip looked for below.
    AudioBackend::current().clearEvents();
    w.engine().input().pressKey("N");
    w.frames(2);
    EXPECT_TRUE(flame->activeSelf());
    EXPECT_NEAR(motor->drivingSpeed(), motor->CarSpeed * 1.6f, 0.01f);
    bool roared = false;
    for (const auto& e : AudioBackend::current().events()) roared |= e.clip == "boost";
    EXPECT_TRUE(roared);
    w.seconds(3.1);
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_EQ(motor->drivingSpeed(), motor->CarSpeed) << "back to cruising when it ends";
}

// Measures speed, turn and strike for six cars, each in a fresh world, then compares cars 1 to 5
// with car 0, the free one.
TEST(GarageCars, EachDrivesAndStrikesByItsOwnHandlingWithinATenthOfTheFreeCar) {
    struct Handling {
        float speed, turning, strike;
    };
    std::vector<Handling> cars;
    for (int car = 0; car < 6; ++car) {
        cs::test::GameplayWorld w;
        w.playLevel(1, car);
        w.seconds(1.6);  // past GO
        auto& c = w.controller();
        auto motor = c.playerRef->getComponent<DualStickShooterCharaMotor>();
        auto body = c.playerRef->getComponent<PhysicsBody>();
        w.engine().input().setAxis("Horizontal", 1);
        // A quarter turn at full tilt, then straight across the pitch.
        float turned = 0;
        // The angle stands for turn rate only while the car is still turning; once at 90 degrees,
        // every car would read the same.
        for (int f = 0; f < 6; ++f) {
            w.frames(1);
            turned = std::max(turned, std::fabs(DualStickShooterCharaMotor::headingOf(
                                          c.playerRef->transform().forward())));
        }
        w.seconds(0.2);
        float speed = std::hypot(body->velocity().x, body->velocity().z);
        EXPECT_NEAR(speed, motor->CarSpeed, 0.5f) << car;
        // A touch on the ball: its speed is the car's, scaled by the car's strike.
        auto ball = c.currentBall->getComponent<PhysicsBody>();
        // A ball at rest means its speed afterwards comes from the strike alone.
        ball->setVelocity({});
        Collision touch;
        touch.gameObject = c.currentBall;
        touch.body = ball;
        auto nos = c.playerRef->getComponent<NOSHandler>();
        // The contact is dispatched by hand with no physics step, so neither body's speed changes
        // except through the handler.
        ContactDispatch::collisionEnter(*nos, touch);
        EXPECT_NEAR(ball->speed(), body->speed() * nos->strikePower, 0.01f) << car;
        cars.push_back({speed, turned, ball->speed() / body->speed()});
    }
    const Handling& free = cars[0];
    for (size_t i = 1; i < cars.size(); ++i) {
        const Handling& h = cars[i];
        for (float ratio : {h.speed / free.speed, h.turning / free.turning, h.strike / free.strike})
            EXPECT_NEAR(ratio, 1, 0.105f) << "car " << i;
        // Each paid car must beat the free one by more than 1 percent in at least one measure.
        EXPECT_TRUE(h.speed > free.speed * 1.01f || h.turning > free.turning * 1.01f ||
                    h.strike > free.strike * 1.01f)
            << "car " << i << " is better than the free car at something";
        // Gains must cover losses: ratios of 1.08, 0.97 and 0.95 add up to exactly 3 and just
        // pass.
        EXPECT_GE(h.speed / free.speed + h.turning / free.turning + h.strike / free.strike, 3.0f)
            << "car " << i << " is no worse than the free car overall";
    }
}

// A key press during the banner is ignored rather than spent, so the second press after GO still
// starts the boost.
TEST(Boost, ACarHeldForTheKickOffKeepsItsBoostForAfterGo) {
    cs::test::GameplayWorld w;
    w.playLevel(1);  // the READY banner: the car is held
    auto car = w.controller().playerRef;
    auto nos = car->getComponent<NOSHandler>();
    w.engine().input().pressKey("N");
    w.frames(2);
    EXPECT_FALSE(nos->boostUsed());
    w.seconds(1.6);  // past GO
    w.engine().input().pressKey("N");
    w.frames(2);
    EXPECT_TRUE(nos->boostUsed());
}

TEST(BallStrike, EveryTouchPushesTheBallAlongTheCarsHeadingAsHardAsTheCarIsFast) {
    cs::test::GameplayWorld w;
    w.playLevel(1);
    auto& c = w.controller();
    auto carBody = c.playerRef->getComponent<PhysicsBody>();
    auto ballBody = c.currentBall->getComponent<PhysicsBody>();
    // Facing +x while sliding sideways at 8: the strike follows the heading, not the motion.
    c.playerRef->transform().setRotation(Quat::euler(0, 90, 0));
    carBody->setVelocity({0, 0, 8});
    ballBody->setVelocity({});
    Collision touch;
    touch.gameObject = c.currentBall;
    touch.body = ballBody;
    ContactDispatch::collisionEnter(*c.playerRef->getComponent<NOSHandler>(), touch);
    Vec3 v = ballBody->velocity();
    // The direction comes from the car's forward and the size from its speed, so sliding along z
    // at 8 sends the ball along x at 8. No frame runs in between, so the motor cannot change the
    // slide first.
    EXPECT_NEAR(v.x, 8, 0.01f);
    EXPECT_NEAR(v.z, 0, 0.01f);
}

}  // namespace
