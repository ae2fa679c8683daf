/*
 * Checks coroutine sequences and scheduled calls: when they resume, and what stops them. A
 * sequence runs at once up to its first wait, then resumes from within the engine's frames,
 * measured in scaled time. The tests read how far it got from fields on Waiter, so those fields
 * are also read after the component has been destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

class Waiter : public Component {
    CS_COMPONENT(Waiter)
public:
    double seconds = 1;
    // 0 means never started, 1 waiting and 2 finished for waitThenMark; loop uses the same field
    // as a running count, so a test should start only one of them.
    int steps = 0;  // steps of the sequence that have run
    // Stays 0 until the wait has ended, which the timing table uses to mean that it did not end
    // during the run.
    uint64_t endedFrame = 0;
    int calls = 0;

    Sequence waitThenMark() {
        steps = 1;
        co_await wait(seconds);
        steps = 2;
        endedFrame = engine().frameCount();
    }
    Sequence loop() {
        for (;;) {
            steps++;
            co_await wait(0.1);
        }
    }
    void call() { calls++; }

    // Registers the sequence under a name, so that it can be found through the type registry and
    // invoked without knowing the C++ type.
    static void operations(OperationList<Waiter>& ops) {
        ops.op("waitThenMark", &Waiter::waitThenMark);
    }
};

Ref<Waiter> makeWaiter(TestWorld& world) {
    world.boot();
    // Created after booting, so the component is live as soon as this returns and can start
    // sequences before the first frame.
    return world.engine().createObject("w")->addComponent<Waiter>();
}

TEST(Sequence, StartingRunsTheBodyUpToTheFirstWait) {
    TestWorld world;
    auto w = makeWaiter(world);
    w->startSequence(w->waitThenMark());
    EXPECT_EQ(w->steps, 1);
}

TEST(Sequence, WaitsEndOnTheFrameWhenEnoughScaledTimeHasPassed) {
    // At 60 fps a wait of 0.5 s ends on frame 30. At scale 0.01 a wait of 0.01 s takes one real
    // second, or 60 frames, while 1 s would need 6000 frames, far beyond the 200 run here. With
    // time stopped even a wait of 0 does not end.
    struct Case {
        double seconds;
        float scale;
        uint64_t endFrame;  // 0: never within the run
    };
    // 60 fps; the sequence starts before frame 1.
    for (Case c : {Case{0, 1.0f, 1}, Case{1, 1.0f, 60}, Case{0.5, 1.0f, 30}, Case{1, 0.0f, 0},
                   Case{0, 0.0f, 0}, Case{0.01, 0.01f, 60}, Case{1, 0.01f, 0}}) {
        TestWorld world;
        auto w = makeWaiter(world);
        world.engine().setTimeScale(c.scale);
        w->seconds = c.seconds;
        w->startSequence(w->waitThenMark());
        world.frames(200);
        EXPECT_EQ(w->endedFrame, c.endFrame) << c.seconds << " s at scale " << c.scale;
    }
}

TEST(Sequence, WaitZeroEndsOnTheNextFrameEvenWhenStartedMidFrame) {
    TestWorld world;
    auto w = makeWaiter(world);
    world.frames(5);
    w->seconds = 0;
    w->startSequence(w->waitThenMark());
    world.frames(1);
    // Five frames had run before the start, so the next one is number 6.
    EXPECT_EQ(w->endedFrame, 6u);
}

TEST(Sequence, DeactivatingTheObjectStopsItButDisablingTheComponentDoesNot) {
    TestWorld world;
    auto w = makeWaiter(world);
    w->startSequence(w->loop());
    world.seconds(0.5);
    int before = w->steps;
    w->setEnabled(false);
    world.seconds(0.5);
    EXPECT_GT(w->steps, before) << "a disabled component's sequence goes on";

    w->gameObject().setActive(false);
    int atDeactivation = w->steps;
    world.seconds(0.5);
    // Activating the object again does not bring the sequence back; it would have to be started
    // anew.
    w->gameObject().setActive(true);
    world.seconds(0.5);
    EXPECT_EQ(w->steps, atDeactivation) << "deactivation stopped it for good";
}

TEST(Sequence, StartedOnAnInactiveObjectDoesNotRunAndLogsAnError) {
    TestWorld world;
    auto w = makeWaiter(world);
    w->gameObject().setActive(false);
    // Capturing begins after the deactivation, so the single line expected comes from
    // startSequence.
    LogCapture capture;
    w->startSequence(w->waitThenMark());
    EXPECT_EQ(w->steps, 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
}

TEST(Sequence, DestroyingTheComponentStopsIt) {
    TestWorld world;
    auto w = makeWaiter(world);
    w->startSequence(w->loop());
    world.frames(1);
    world.engine().destroy(*w);
    // This frame carries out the destruction, so the step count is taken after it.
    world.frames(1);
    int steps = w->steps;
    world.seconds(1);
    EXPECT_EQ(w->steps, steps);
    EXPECT_EQ(world.engine().sequenceCount(), 0u);
}

TEST(Sequence, OperationReturningASequenceStartsItWhenCalledByName) {
    TestWorld world;
    auto w = makeWaiter(world);
    const auto* info = TypeRegistry::instance().find("Waiter");
    ASSERT_TRUE(info);
    // The caller gets no sequence to start: invoking the operation starts it, which the step and
    // sequence counts confirm.
    info->findOperation("waitThenMark")->invoke(*w, {});
    EXPECT_EQ(w->steps, 1);
    EXPECT_EQ(world.engine().sequenceCount(), 1u);
}

TEST(ScheduledCall, RunsAfterItsDelayInScaledTime) {
    TestWorld world;
    auto w = makeWaiter(world);
    world.engine().setTimeScale(0.01f);
    // At scale 0.01 a delay of 0.3 s takes 30 real seconds. After 29.9 s only 0.299 s have passed,
    // and after 30.1 s it is 0.301 s.
    w->schedule(&Waiter::call, 0.3);
    world.seconds(29.9);
    EXPECT_EQ(w->calls, 0);
    world.seconds(0.2);
    EXPECT_EQ(w->calls, 1);
    world.seconds(1);
    EXPECT_EQ(w->calls, 1) << "runs once";
}

TEST(SceneLoad, DiscardsSequencesAndScheduledCalls) {
    TestWorld world([](Engine& e) { e.createObject("w")->addComponent<Waiter>(); });
    world.boot();
    auto w = world.engine().findObjectOfType<Waiter>();
    // The loop's wait and the call's delay would both come due within the second run below, so
    // unchanged counts mean that they were dropped and not merely late.
    w->startSequence(w->loop());
    w->schedule(&Waiter::call, 0.5);
    world.engine().loadScene(0);
    world.frames(1);
    EXPECT_EQ(world.engine().sequenceCount(), 0u);
    int steps = w->steps;
    world.seconds(1);
    EXPECT_EQ(w->steps, steps);
    EXPECT_EQ(w->calls, 0);
    EXPECT_EQ(world.engine().scheduledCallCount(), 0u);
}

}  // namespace

namespace {

class StartsOnDestroy : public Component {
    CS_COMPONENT(StartsOnDestroy)
public:
    // The count lives in the test, which can watch the sequence without going through the
    // destroyed component.
    int* steps = nullptr;
    Sequence tick() {
        for (;;) {
            ++*steps;
            co_await wait(0);
        }
    }

protected:
    // Starts an endless sequence while its owner is being destroyed. It must be stopped with the
    // owner, or it would go on for as long as the engine runs.
    void onDestroy() override { startSequence(tick()); }
};

TEST(Sequence, OneStartedByADestroyHookEndsWithItsOwner) {
    TestWorld world;
    world.boot();
    int steps = 0;
    auto c = world.engine().createObject("d")->addComponent<StartsOnDestroy>();
    c->steps = &steps;
    world.engine().destroy(c->gameObject());
    world.frames(1);
    // Taken after the destroying frame, since the body may already have counted once on its way to
    // the first wait.
    int after = steps;
    world.frames(5);
    EXPECT_EQ(steps, after);
    EXPECT_EQ(world.engine().sequenceCount(), 0u);
}

}  // namespace
