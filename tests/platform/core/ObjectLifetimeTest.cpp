/*
 * Checks when engine objects stop being alive, and what a reference to one still offers
 * afterwards. Destruction by request, by scene load and by a duplicate removing itself is followed
 * by a frame or two before the result is checked. The last test follows the enable and disable
 * hooks as a parent is switched on and off.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/StaticRef.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

class Holder : public Component {
    CS_COMPONENT(Holder)
public:
    int value = 0;
    Ref<Holder> other;
    void fields(FieldVisitor& v) override {
        v("value", value);
        v("other", other);
    }
};

TEST(RefLiveness, RefToDestroyedComponentTestsFalseButItsFieldsStayReadable) {
    TestWorld world([](Engine& e) { e.createObject("h")->addComponent<Holder>()->value = 42; });
    world.boot();
    Ref<Holder> h = world.engine().findObjectOfType<Holder>();
    ASSERT_TRUE(h);
    // The object is destroyed and not the component directly; the component goes with it.
    world.engine().destroy(h->gameObject());
    world.frames(1);
    // The truth test and the comparison with null both ask whether the target is alive, while
    // isSet asks only whether the reference was assigned. Destruction therefore leaves the memory
    // in place, and the value 42 can still be read.
    EXPECT_FALSE(h);
    EXPECT_TRUE(h == nullptr);
    EXPECT_TRUE(h.isSet());
    EXPECT_EQ(h->value, 42);
    EXPECT_EQ(h->gameObject().name(), "h");
}

TEST(RefLiveness, SceneLoadDestroysTheOldScene) {
    TestWorld world([](Engine& e) { e.createObject("h")->addComponent<Holder>(); });
    world.boot();
    Ref<Holder> first = world.engine().findObjectOfType<Holder>();
    world.engine().loadScene(0);
    world.frames(1);
    EXPECT_FALSE(first);
    // The reload builds the scene again with a new Holder. The old reference must not match it,
    // although it is the same component on an object of the same name.
    Ref<Holder> second = world.engine().findObjectOfType<Holder>();
    EXPECT_TRUE(second);
    EXPECT_FALSE(first == second);
}

// The pattern of the game's banks and managers: the first copy serves the whole run, later
// copies made by reloading the scene remove themselves.
class Bank : public Component {
    CS_COMPONENT(Bank)
public:
    static inline StaticRef<Bank> instance;
    // Counts every copy made, including those that remove themselves. Being static, it carries
    // over between tests and has to be reset by the one that reads it.
    static inline int created = 0;

protected:
    void onCreate() override {
        created++;
        if (!instance) {
            instance = self<Bank>();
        } else {
            engine().destroy(gameObject());
        }
        // This also runs for a duplicate that has just asked to be destroyed. The request still
        // wins, as the test below finds a single Bank after two loads.
        engine().dontDestroyOnLoad(gameObject());
    }
};

TEST(SurvivingObjects, SingletonSurvivesLoadsAndItsDuplicateRemovesItself) {
    Bank::created = 0;
    {
        // This block ends the world's life before the last check, which looks at the static
        // reference after the engine is gone.
        TestWorld world([](Engine& e) {
            e.createObject("Bank")->addComponent<Bank>();
            e.createObject("Other");
        });
        world.boot();
        Ref<Bank> first = Bank::instance;
        ASSERT_TRUE(first);
        for (int load = 0; load < 2; ++load) {
            world.engine().loadScene(0);
            world.frames(2);
        }
        // One copy from booting and one from each of the two loads.
        EXPECT_EQ(Bank::created, 3);
        EXPECT_TRUE(Bank::instance == first);
        EXPECT_TRUE(first);
        EXPECT_EQ(world.engine().findObjectsOfType<Bank>().size(), 1u);
        // Neither object was given a tag, so both are found under the default one. A leftover Bank
        // or Other would raise the count.
        EXPECT_EQ(world.engine().findAllWithTag("Untagged").size(), 2u) << "one bank, one Other";
    }
    EXPECT_FALSE(Bank::instance.isSet()) << "engine teardown resets singletons";
}

class Counter : public Component {
    CS_COMPONENT(Counter)
public:
    int enables = 0, disables = 0, creates = 0;

protected:
    void onCreate() override { creates++; }
    void onEnable() override { enables++; }
    void onDisable() override { disables++; }
};

TEST(ActiveFlags, HierarchyActivityRunsEnableAndDisable) {
    TestWorld world([](Engine& e) {
        auto parent = e.createObject("parent");
        auto child = e.createObject("child", parent.get());
        child->addComponent<Counter>();
        // The parent is switched off while the scene is being built, so the child is never active
        // during boot and its create hook has not run.
        parent->setActive(false);
    });
    world.boot();
    auto child = world.engine().findPath("parent/child");
    auto counter = child->getComponent<Counter>();
    EXPECT_EQ(counter->creates, 0) << "creation waits for the first activation";
    child->transform().parent()->setActive(true);
    EXPECT_EQ(counter->creates, 1);
    EXPECT_EQ(counter->enables, 1);
    child->transform().parent()->setActive(false);
    EXPECT_EQ(counter->disables, 1);
    // Disabled while the object is active, so that only the component's own flag keeps it off when
    // the parent returns. The enable hook needs both the flag and an active hierarchy.
    counter->setEnabled(false);
    child->transform().parent()->setActive(true);
    EXPECT_EQ(counter->enables, 1) << "a disabled component is not enabled by activation";
    counter->setEnabled(true);
    EXPECT_EQ(counter->enables, 2);
}

}  // namespace
