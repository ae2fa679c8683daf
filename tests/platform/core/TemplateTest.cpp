/*
 * Checks how a tree of objects is copied from a template: plain values carry over, references into
 * the tree are turned to point at the copy, and references out of it stay as they were. The
 * fixture's callback builds one template with a child, and both tests boot the world before they
 * instantiate from it. Hook calls land in a single list held by the fixture, so that list shows
 * their order as well as whether they ran at all.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

class Part : public Component {
    CS_COMPONENT(Part)
public:
    int speed = 0;
    Ref<GameObject> wheel;    // inside the tree: remapped
    Ref<GameObject> outside;  // outside the tree: kept
    std::vector<Ref<Part>> parts;
    // Not visited by fields(), yet the first test expects copies to log through it, so the pointer
    // has to reach them some other way than through the visitor.
    std::vector<std::string>* hooks = nullptr;

    void fields(FieldVisitor& v) override {
        v("speed", speed);
        v("wheel", wheel);
        v("outside", outside);
        v("parts", parts);
    }

protected:
    void onCreate() override {
        if (hooks) hooks->push_back(gameObject().name() + ".create");
    }
    void onEnable() override {
        if (hooks) hooks->push_back(gameObject().name() + ".enable");
    }
};

struct Templates : ::testing::Test {
    // The list and the handles come before world because members are built in order and destroyed
    // in reverse: they exist whenever the callback fills them, and they outlive the engine.
    std::vector<std::string> hooks;
    Ref<GameObject> car, outside;

    TestWorld world{[this](Engine& e) {
        outside = e.createObject("Arena");
        car = e.createTemplate("Car");
        auto wheel = e.createObject("Wheel", car.get());
        wheel->transform().setLocalPosition({1, 0, 0});
        auto body = car->addComponent<Part>();
        auto wheelPart = wheel->addComponent<Part>();
        body->wheel = wheel;
        body->outside = outside;
        body->parts = {body, wheelPart};
        body->hooks = wheelPart->hooks = &hooks;
        body->speed = 80;
    }};
};

TEST_F(Templates, InstantiateCopiesRemapsAndRunsHooksBeforeReturning) {
    world.boot();
    EXPECT_TRUE(hooks.empty()) << "templates never run";
    auto copy = world.engine().instantiate(*car, {10, 0, 5}, Quat::identity());
    EXPECT_EQ(hooks, (std::vector<std::string>{"Car.create", "Car.enable", "Wheel.create",
                                               "Wheel.enable"}));
    auto part = copy->getComponent<Part>();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->speed, 80);
    EXPECT_NE(part->wheel.get(), car->getComponent<Part>()->wheel.get());
    EXPECT_EQ(part->wheel.get(), &copy->transform().child(0));
    EXPECT_EQ(part->outside.get(), outside.get());
    ASSERT_EQ(part->parts.size(), 2u);
    EXPECT_EQ(part->parts[0].get(), part.get());
    EXPECT_EQ(part->parts[1].get(), copy->transform().child(0).getComponent<Part>().get());
    // The wheel's local offset (1, 0, 0) is added to the copy's position (10, 0, 5) with no
    // rotation, giving (11, 0, 5).
    EXPECT_EQ(part->wheel->transform().position(), (Vec3{11, 0, 5}));
}

TEST_F(Templates, ChangeToATemplateShowsInLaterCopies) {
    world.boot();
    auto first = world.engine().instantiate(*car, {}, Quat::identity());
    car->getComponent<Part>()->speed = 130;
    auto second = world.engine().instantiate(*car, {}, Quat::identity());
    EXPECT_EQ(first->getComponent<Part>()->speed, 80);
    EXPECT_EQ(second->getComponent<Part>()->speed, 130);
}

}  // namespace
