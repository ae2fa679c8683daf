/*
 * Checks that transforms and physics bodies stay in step in both directions. Changes to a
 * transform must reach the colliders without waiting for a step, while simulated motion must be
 * written back to the transform. The tests use downward rays to see where the physics side
 * believes an object is, and look at the old place as well, to make sure no copy stays behind.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::PhysicsTestWorld;

namespace {

// Whether a downward ray at (x, z), reaching y = -2, finds `name`.
bool hitsAt(PhysicsTestWorld& w, float x, float z, const std::string& name) {
    // Starting at y = 10 with length 12, the ray ends at y = -2, so an object that has fallen
    // further no longer counts as found.
    auto hit = w.physics().raycast({x, 10, z}, {0, -1, 0}, 12);
    return hit && hit->gameObject->name() == name;
}

TEST(TransformSync, SettingAPoseMovesTheBodyAtOnce) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        PhysicsTestWorld w;
        w.boot();
        auto box = w.box("Box", {0, 0, 0});
        w.body(box)->setKinematic(kinematic);
        w.step();
        box->transform().setPosition({5, 0, 0});
        // No step runs between setting the position and casting the ray, so the move itself must
        // update the physics side.
        EXPECT_TRUE(hitsAt(w, 5, 0, "Box"));
        EXPECT_FALSE(hitsAt(w, 0, 0, "Box"));
    }
}

TEST(TransformSync, MovingAParentMovesTheBodiesAndCollidersBelow) {
    PhysicsTestWorld w;
    w.boot();
    auto rig = w.engine().createObject("Rig");
    auto crate = w.box("Crate", {0, 0, 0});
    // Kinematic, so that the crate follows its parent and is not subject to gravity.
    w.body(crate)->setKinematic(true);
    crate->setParent(rig.get());
    auto post = w.wall("Post", {3, 0, 0}, Vec3::one());
    post->setParent(rig.get());

    rig->transform().setPosition({0, 0, 10});
    EXPECT_TRUE(hitsAt(w, 0, 10, "Crate"));
    EXPECT_TRUE(hitsAt(w, 3, 10, "Post"));
    EXPECT_FALSE(hitsAt(w, 3, 0, "Post"));
}

TEST(TransformSync, StepsWriteTheBodyPoseBackToTheTransform) {
    PhysicsTestWorld w;
    w.boot();
    auto box = w.box("Box", {0, 10, 0});
    // Stepping shifts the result from the exact curve by about 9.81 / 120 = 0.08, which the
    // tolerance below covers.
    w.seconds(1);
    // Free fall for one second, integrated in sixty steps.
    EXPECT_NEAR(box->transform().position().y, 10 - 0.5f * 9.81f, 0.1f);
    EXPECT_TRUE(hitsAt(w, 0, 0, "Box"));
}

TEST(TransformSync, ChildCollidersJoinTheBodyAsOneShape) {
    PhysicsTestWorld w;
    w.boot();
    auto car = w.box("Car", {0, 0, 0});
    auto bumper = w.engine().createObject("Bumper", car.get());
    bumper->transform().setLocalPosition({0, 0, 3});
    auto bumperCollider = bumper->addComponent<BoxCollider>();
    bumperCollider->center = {0, 0, 0.5f};
    // `center` was written directly as a field after the collider was added, so the body is told
    // to build its shape anew before the ray is cast.
    w.body(car)->rebuildShape();
    ASSERT_EQ(bumperCollider->attachedBody(), w.body(car));

    // The bumper's box is centred at z = 3 + 0.5 and spans 3 to 4, while the car ends at 0.5, so
    // this ray can meet the bumper alone.
    auto hit = w.physics().raycast({0, 10, 3.5f}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, car) << "the object carrying the body answers";
    EXPECT_EQ(hit->collider, bumperCollider);

    // The whole shape falls together.
    w.seconds(0.5);
    EXPECT_NEAR(bumper->transform().position().y, car->transform().position().y, 1e-5f);
    EXPECT_LT(car->transform().position().y, -0.5f);
}

TEST(TransformSync, ColliderMadeBeforeItsBodyJoinsTheBody) {
    PhysicsTestWorld w;
    w.boot();
    auto car = w.engine().createObject("Car");
    car->addComponent<BoxCollider>();
    EXPECT_TRUE(hitsAt(w, 0, 0, "Car")) << "static for now";
    car->addComponent<PhysicsBody>();
    w.seconds(1);
    // After a second the car is nearly 5 units down, below the ray's end. A hit here could come
    // only from a static collider left at the starting place.
    EXPECT_FALSE(hitsAt(w, 0, 0, "Car")) << "nothing static stays behind";
    EXPECT_LT(car->transform().position().y, -3.0f);
}

TEST(TransformSync, DestroyingTheBodyLeavesItsCollidersStatic) {
    PhysicsTestWorld w;
    w.boot();
    auto box = w.box("Box", {0, 0, 0});
    w.step();
    // Destroys the body component and keeps the object, whose collider must then go on as static
    // geometry.
    w.engine().destroy(*w.body(box));
    w.step();
    // Read after the step that follows the destruction. The box had already begun to fall, so its
    // resting place is not exactly zero.
    Vec3 at = box->transform().position();
    w.seconds(1);
    EXPECT_EQ(box->transform().position(), at);
    EXPECT_TRUE(hitsAt(w, at.x, at.z, "Box"));
}

}  // namespace
