/*
 * Checks which collision and trigger events are sent, to whom, and how often. `w.record()`
 * attaches a recorder to an object; it keeps events as text such as "trigger-enter:Zone", and
 * keeps collision details in `collisions`. Recorders are attached before the contact takes place,
 * then the world is stepped and the whole event list is compared, so an extra or repeated event
 * fails as surely as a lost one. The last test replaces the recorder with a TriggerEvent that acts
 * on another object.
 */
#include <gtest/gtest.h>

#include "platform/core/ActiveSwitch.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerEvent.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::ContactRecorder;
using cs::test::EventLog;
using cs::test::PhysicsTestWorld;

namespace {

using Events = std::vector<std::string>;

// A ball flying along +x at 10 units per second with no gravity.
Ref<GameObject> launchBall(PhysicsTestWorld& w, Vec3 from, bool trigger = false) {
    auto ball = w.sphere("Ball", from);
    if (trigger) ball->getComponent<SphereCollider>()->setTrigger(true);
    w.body(ball)->useGravity = false;
    w.body(ball)->setVelocity({10, 0, 0});
    return ball;
}

struct OverlapCase {
    const char* name;
    bool ballIsTrigger;
    bool zoneIsTrigger;
};

// One trigger in the pair is enough to make it an overlap instead of a collision. The pair with no
// trigger is left out, since it would collide.
class TriggerOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(TriggerOverlap, EnterAndExitFireOnceOnBothSides) {
    PhysicsTestWorld w;
    w.boot();
    auto zone = GetParam().zoneIsTrigger ? w.trigger("Zone", {0, 0, 0}, {4, 4, 4})
                                         : w.wall("Zone", {0, 0, 0}, {4, 4, 4});
    auto ball = launchBall(w, {-5, 0, 0}, GetParam().ballIsTrigger);
    auto zoneLog = w.record(zone);
    auto ballLog = w.record(ball);
    // The zone spans x from -2 to 2 and the ball has radius 0.5. At 10 units per second it enters
    // after about 0.25 s, leaves after about 0.75 s and ends near x = 10.
    w.seconds(1.5);

    EXPECT_GT(ball->transform().position().x, 5) << "a trigger does not push";
    EXPECT_EQ(ballLog->events, (Events{"trigger-enter:Zone", "trigger-exit:Zone"}));
    EXPECT_EQ(zoneLog->events, (Events{"trigger-enter:Ball", "trigger-exit:Ball"}));
}

INSTANTIATE_TEST_SUITE_P(Contacts, TriggerOverlap,
                         ::testing::Values(OverlapCase{"BallThroughZone", false, true},
                                           OverlapCase{"TriggerBallThroughWall", true, false},
                                           OverlapCase{"TriggerThroughTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Contacts, MovingBoxHittingASphereReportsTheHitToBoth) {
    PhysicsTestWorld w;
    w.boot();
    // Both recorders also write to this shared log, with the object's name in front, which makes
    // the order between the two objects visible.
    EventLog order;
    auto box = w.box("Box", {-3, 0, 0});
    w.body(box)->useGravity = false;
    auto sphere = w.sphere("Sphere", {0, 0, 0});
    w.body(sphere)->useGravity = false;
    auto boxLog = w.record(box, &order);
    auto sphereLog = w.record(sphere, &order);
    w.step();
    w.body(box)->setVelocity({10, 0, 0});
    w.seconds(1);

    EXPECT_EQ(order.events, (Events{"Box.collision:Sphere", "Sphere.collision:Box"}));
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    ASSERT_EQ(sphereLog->collisions.size(), 1u);
    const Collision& onBox = boxLog->collisions[0];
    const Collision& onSphere = sphereLog->collisions[0];
    // Each side is told about the other one: the box receives the sphere's object, body and
    // collider, and the sphere receives the box's.
    EXPECT_EQ(onBox.gameObject, sphere);
    EXPECT_EQ(onBox.body, w.body(sphere));
    EXPECT_EQ(onBox.collider, sphere->getComponent<SphereCollider>());
    EXPECT_EQ(onSphere.collider, box->getComponent<BoxCollider>());
    ASSERT_FALSE(onBox.contacts.empty());
    ASSERT_FALSE(onSphere.contacts.empty());
    // Normals point from the other object towards the one told.
    EXPECT_LT(onBox.contacts[0].normal.x, -0.99f);
    EXPECT_GT(onSphere.contacts[0].normal.x, 0.99f);
    // The sphere's surface facing the box lies at x = -0.5.
    EXPECT_NEAR(onBox.contacts[0].point.x, -0.5f, 0.1f);
    // This is the speed of the object being told, seen from the other one: 10 - 0 for the box and
    // 0 - 10 for the sphere. The tight tolerance shows it is taken before the impact changes the
    // speeds.
    EXPECT_NEAR(onBox.relativeVelocity.x, 10, 1e-3f);
    EXPECT_NEAR(onSphere.relativeVelocity.x, -10, 1e-3f);
}

TEST(Contacts, StaticWallsHearTheirHitsAndTellNoBody) {
    PhysicsTestWorld w;
    w.boot();
    auto wall = w.wall("Wall", {3, 0, 0}, {1, 4, 4});
    auto ball = launchBall(w, {0, 0, 0});
    auto wallLog = w.record(wall);
    auto ballLog = w.record(ball);
    w.seconds(1);

    ASSERT_EQ(wallLog->collisions.size(), 1u);
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    EXPECT_EQ(wallLog->collisions[0].body, w.body(ball));
    // The wall has no body, so the ball learns what it hit through `gameObject`, and `body` stays
    // unset. Handlers must check it before use.
    EXPECT_FALSE(ballLog->collisions[0].body.isSet());
    EXPECT_EQ(ballLog->collisions[0].gameObject, wall);
}

TEST(Contacts, CompoundBodyNamesTheChildColliderThatHit) {
    PhysicsTestWorld w;
    w.boot();
    auto wall = w.wall("Wall", {6, 0, 0}, {1, 4, 4});
    auto wallLog = w.record(wall);
    auto car = w.box("Car", {0, 0, 0});
    auto bumper = w.engine().createObject("Bumper", car.get());
    // The bumper's front reaches x = 2.5 and the car's own box just 0.5, so the bumper is what
    // meets the wall's face at 5.5.
    bumper->transform().setLocalPosition({2, 0, 0});
    auto bumperCollider = bumper->addComponent<BoxCollider>();
    auto carLog = w.record(car);
    w.body(car)->useGravity = false;
    w.step();
    w.body(car)->setVelocity({10, 0, 0});
    w.seconds(1);

    ASSERT_EQ(wallLog->collisions.size(), 1u);
    EXPECT_EQ(wallLog->collisions[0].collider, bumperCollider);
    // `collider` names the child part, while `gameObject` names the object that carries the body.
    EXPECT_EQ(wallLog->collisions[0].gameObject, car);
    EXPECT_EQ(carLog->events, (Events{"collision:Wall"})) << "the body's object hears it";
}

TEST(Contacts, RestingContactEntersOnce) {
    PhysicsTestWorld w;
    w.boot();
    auto box = w.box("Box", {0, 1, 0});
    auto log = w.record(box);
    w.ground();
    // Three seconds are 180 steps of lasting contact, which must still be reported as a single
    // entry.
    w.seconds(3);
    EXPECT_EQ(log->events, (Events{"collision:Ground"}));
}

TEST(Contacts, DeactivatedColliderFiresNothing) {
    PhysicsTestWorld w;
    w.boot();
    auto zone = w.trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto zoneLog = w.record(zone);
    auto wall = w.wall("Wall", {8, 0, 0}, {1, 4, 4});
    auto wallLog = w.record(wall);
    // Two ways of switching off are covered: the whole object for the zone and just the collider
    // for the wall.
    zone->setActive(false);
    wall->getComponent<BoxCollider>()->setEnabled(false);
    auto ball = launchBall(w, {-5, 0, 0});
    auto ballLog = w.record(ball);
    w.seconds(2);

    // The ball is already near x = 15, so waking the zone must not report an entry for a passage
    // it slept through.
    zone->setActive(true);
    w.step();
    EXPECT_TRUE(ballLog->events.empty());
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(wallLog->events.empty());
    EXPECT_GT(ball->transform().position().x, 12) << "it flew through the disabled wall";
}

TEST(Contacts, LeavingTheWorldInsideATriggerFiresNoExitAndComingBackEntersAgain) {
    PhysicsTestWorld w;
    w.boot();
    auto zone = w.trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto zoneLog = w.record(zone);
    auto ball = launchBall(w, {-3, 0, 0});
    // Replaces the launch speed of 10, so that after one second the ball is near x = -1, still
    // inside the zone.
    w.body(ball)->setVelocity({2, 0, 0});
    w.seconds(1);
    ASSERT_EQ(zoneLog->events, (Events{"trigger-enter:Ball"}));

    ball->setActive(false);
    w.seconds(1);
    EXPECT_EQ(zoneLog->events, (Events{"trigger-enter:Ball"}));

    ball->setActive(true);
    // A single step is enough for the overlap to be found again, and it counts as a new entry
    // because the earlier one ended with the deactivation.
    w.step();
    EXPECT_EQ(zoneLog->events, (Events{"trigger-enter:Ball", "trigger-enter:Ball"}));

    // Set again so that the test does not depend on the old velocity surviving the deactivation.
    // From about x = -1 the ball then passes the far side of the zone within the second.
    w.body(ball)->setVelocity({10, 0, 0});
    w.seconds(1);
    EXPECT_EQ(zoneLog->events,
              (Events{"trigger-enter:Ball", "trigger-enter:Ball", "trigger-exit:Ball"}));
}

TEST(Contacts, DestroyedObjectsLeaveTriggersSilently) {
    PhysicsTestWorld w;
    w.boot();
    auto zone = w.trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto zoneLog = w.record(zone);
    auto ball = launchBall(w, {-3, 0, 0});
    w.body(ball)->setVelocity({2, 0, 0});
    w.seconds(1);
    // The ball is inside the zone at this point, so an exit event would show up in the log if
    // destruction sent one.
    w.engine().destroy(*ball);
    w.seconds(1);
    EXPECT_EQ(zoneLog->events, (Events{"trigger-enter:Ball"}));
}

}  // namespace

namespace {

// A trigger event runs its calls for bodies with its tag only, once per entry.
TEST(Contacts, TriggerEventRunsItsCallsForItsTagOnly) {
    // A new world is built for each tag, so the lamp starts lit both times and the first run
    // cannot influence the second.
    for (const char* tag : {"Balls", "Player"}) {
        PhysicsTestWorld w;
        w.boot();
        auto zone = w.trigger("Zone", {0, 0, 0}, {4, 4, 4});
        auto lamp = w.engine().createObject("Lamp");
        auto event = zone->addComponent<TriggerEvent>();
        event->tag = "Balls";
        // The action passes false to the lamp's switch, so a lamp that has gone out is the sign
        // that the event ran.
        event->addAction(lamp->addComponent<ActiveSwitch>(), "SetActive", OpArg{false});
        auto ball = launchBall(w, {-5, 0, 0});
        // The tag is set before the first step, well ahead of the ball reaching the zone.
        ball->setTag(tag);
        w.seconds(1.5);
        EXPECT_EQ(lamp->activeSelf(), std::string(tag) != "Balls") << tag;
    }
}

}  // namespace
