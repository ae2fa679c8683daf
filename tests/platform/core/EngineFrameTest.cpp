/*
 * Pins down what the engine does within one frame and in which order: input, physics, hooks,
 * sequences and scheduled calls, late hooks, and destruction at the end. Recorder components and
 * small engine systems append names to one EventLog through the global events pointer, and the
 * tests compare that log with the expected order. The FrameOrder fixture sets the pointer, so
 * tests that use those types must be built on it. The remaining tests cover time scaling, object
 * lookup, random draws, work posted from other threads and the frame profile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/Engine.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::EventLog;
using cs::test::TestWorld;

namespace {

// Null outside FrameOrder tests, and the recording types dereference it unchecked. A world is a
// local of its test body, so it is gone before TearDown clears the pointer, and hooks run during
// its destruction still have a log to write to.
EventLog* events = nullptr;

class Recorder : public Component {
    CS_COMPONENT(Recorder)
public:
    std::string label = "r";
    void fields(FieldVisitor& v) override { v("label", label); }
    // Even a zero wait suspends the sequence until the next frame, so its entry is missing from
    // the frame that started it.
    Sequence waitOnce() {
        co_await wait(0);
        events->add(label + ".sequence");
    }
    void scheduled() { events->add(label + ".scheduled"); }

protected:
    void onCreate() override { events->add(label + ".create"); }
    void onEnable() override { events->add(label + ".enable"); }
    void onStart() override {
        events->add(label + ".start");
        startSequence(waitOnce());
        schedule(&Recorder::scheduled, 0);
    }
    void onUpdate() override { events->add(label + ".frame"); }
    void onLateUpdate() override { events->add(label + ".late"); }
    void onPhysicsStep() override { events->add(label + ".physics"); }
    void onDisable() override { events->add(label + ".disable"); }
    void onDestroy() override { events->add(label + ".destroy"); }
};

class RecordingSystem : public EngineSystem {
public:
    SystemPhase phase() const override { return SystemPhase::Simulation; }
    void physicsStep(Engine&, double) override { events->add("world.step"); }
    void dispatchContacts(Engine&) override { events->add("world.contacts"); }
};

struct FrameOrder : ::testing::Test {
    EventLog log;
    void SetUp() override { events = &log; }
    void TearDown() override { events = nullptr; }
};

// Create and enable run during boot, start in the first frame. Physics comes before start, so in
// frame one the system steps but the unstarted component gets no physics hook. From frame two its
// hook runs ahead of the world step, and the zero-delay sequence and call land between update and
// late update.
TEST_F(FrameOrder, HooksRunInTheEngineOrderEachFrame) {
    TestWorld world([](Engine& e) { e.createObject("a")->addComponent<Recorder>(); });
    RecordingSystem system;
    world.engine().addSystem(&system);
    world.boot();
    EXPECT_EQ(log.events, (std::vector<std::string>{"r.create", "r.enable"}));

    log.clear();
    world.frames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"world.step", "world.contacts", "r.start",
                                                    "r.frame", "r.late"}));
    log.clear();
    world.frames(1);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"r.physics", "world.step", "world.contacts", "r.frame",
                                        "r.sequence", "r.scheduled", "r.late"}));
}

TEST_F(FrameOrder, ASuspendedEngineHoldsGameTimeAndHooksButDrainsItsQueue) {
    TestWorld world([](Engine& e) { e.createObject("a")->addComponent<Recorder>(); });
    RecordingSystem system;
    world.engine().addSystem(&system);
    world.boot();
    // Runs start, which leaves a zero-delay sequence and a scheduled call outstanding. Both must
    // survive the suspension and run in the first frame after it.
    world.frames(1);
    Engine& e = world.engine();
    e.setTimeScale(0.5f);
    const double gameTime = e.time(), unscaled = e.unscaledTime();
    e.setSuspended(true);
    log.clear();
    e.mainThread().post([] { events->add("queued"); });
    world.frames(30);
    EXPECT_EQ(log.events, (std::vector<std::string>{"queued"}))
        << "no physics, hooks, sequences or scheduled calls";
    EXPECT_EQ(e.time(), gameTime);
    EXPECT_GT(e.unscaledTime(), unscaled) << "what covers the game keeps its own clock";
    EXPECT_EQ(e.timeScale(), 0.5f) << "the game's own time scale is left alone";

    e.setSuspended(false);
    log.clear();
    // No physics entry is expected here: at half scale the frame adds 0.5/60 s, too little for a
    // 1/60 s step. The 30 suspended frames must add nothing to that, or steps would appear.
    world.frames(1);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"r.frame", "r.sequence", "r.scheduled", "r.late"}));
    EXPECT_NEAR(e.time() - gameTime, 0.5 / 60, 1e-9) << "one frame on, no jump";
}

// The autopilot (an input override) is made before the window's input backend, yet must write
// the axes after it every frame, or the backend's idle sticks undo its steering.
TEST_F(FrameOrder, SystemsRunByTheirPhaseWhateverOrderTheyWereAddedIn) {
    // Logs its turn and, unless it is in the Simulation phase, writes the axis: 1 from the
    // override, 0 from a device. The last writer wins, so the final axis value reveals the order
    // as well.
    struct Named : EngineSystem {
        SystemPhase p;
        std::string name;
        Named(SystemPhase phase, std::string n) : p(phase), name(std::move(n)) {}
        SystemPhase phase() const override { return p; }
        void sampleInput(Engine& e) override {
            events->add(name);
            if (p != SystemPhase::Simulation)
                e.input().setAxis("Horizontal", name == "override" ? 1.0f : 0.0f);
        }
    };
    TestWorld world([](Engine&) {});
    Named physics(SystemPhase::Simulation, "physics"),
        pilot(SystemPhase::InputOverride, "override"), device(SystemPhase::InputDevice, "device"),
        device2(SystemPhase::InputDevice, "device2");
    // Added as physics, override, device, device2, but run as device, device2, override, physics.
    // Systems of the same phase keep the order in which they were added.
    for (auto* s : {&physics, &pilot, &device, &device2}) world.engine().addSystem(s);
    world.boot();
    world.frames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"device", "device2", "override", "physics"}));
    EXPECT_EQ(world.engine().input().axis("Horizontal"), 1.0f);
    for (auto* s : {&physics, &pilot, &device, &device2}) world.engine().removeSystem(s);
}

TEST_F(FrameOrder, ComponentAddedMidFrameStartsOnTheNextFrame) {
    TestWorld world([](Engine& e) { e.createObject("a"); });
    world.boot();
    world.frames(1);
    auto r = world.engine().find("a")->addComponent<Recorder>();
    EXPECT_EQ(log.events, (std::vector<std::string>{"r.create", "r.enable"}));
    EXPECT_FALSE(r->started());
    world.frames(1);
    EXPECT_TRUE(r->started());
    // Create and enable took entries 0 and 1 inside addComponent. The physics step before start
    // logs nothing for an unstarted component, so start comes next.
    EXPECT_EQ(log.events[2], "r.start");
}

TEST_F(FrameOrder, DestructionHappensAtTheEndOfTheFrame) {
    TestWorld world([](Engine& e) { e.createObject("a")->addComponent<Recorder>(); });
    world.boot();
    world.frames(1);
    log.clear();
    auto a = world.engine().find("a");
    world.engine().destroy(*a);
    EXPECT_TRUE(a);  // still there until the frame ends
    world.frames(1);
    EXPECT_FALSE(a);
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter log would wrap
    // around. Just the tail is compared, which leaves open what else the object logs in its last
    // frame.
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[log.events.size() - 2], "r.disable");
    EXPECT_EQ(log.events.back(), "r.destroy");
}

// The cap applies to real time, before scaling: 1.0 s is cut to 1/3 s, and half of that is 1/6 s.
// Scaling first would give 0.5 s, then 1/3 s after the cap.
TEST(Time, FrameTimeIsCappedAndScaled) {
    TestWorld world([](Engine& e) { e.createObject("a"); });
    world.boot();
    world.engine().setTimeScale(0.5f);
    world.engine().frame(1.0);
    EXPECT_FLOAT_EQ(world.engine().unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(world.engine().deltaTime(), 1.0f / 6.0f);
}

class StepCounter : public Component {
    CS_COMPONENT(StepCounter)
public:
    int steps = 0;
    float stepDt = 0;

protected:
    void onPhysicsStep() override {
        steps++;
        // Inside a physics step, deltaTime() must give the fixed step rather than the length of
        // the rendered frame.
        stepDt = engine().deltaTime();
    }
};

// Steps follow scaled time, not the frame count. 200 frames at 200 fps make one second, hence 60
// steps, the same as 60 frames at 60 fps. At scale 0.01, 1000 frames at 60 fps are 16.67 s, or
// 0.167 s of game time, hence 10 steps. The tolerance of one allows for rounding at a step
// boundary.
TEST(Time, PhysicsStepsFollowScaledTime) {
    struct Case {
        int fps;
        float scale;
        int frames;
        int steps;
    };
    // The first frame only starts the component, so its step is not counted.
    for (Case c : {Case{60, 1.0f, 61, 60}, Case{200, 1.0f, 201, 60}, Case{60, 0.0f, 61, 0},
                   Case{60, 0.01f, 1001, 10}}) {
        TestWorld world([](Engine& e) { e.createObject("a")->addComponent<StepCounter>(); },
                        EngineOptions{c.fps, 1, true});
        world.boot();
        world.engine().setTimeScale(c.scale);
        world.frames(c.frames);
        auto counter = world.engine().findObjectOfType<StepCounter>();
        EXPECT_NEAR(counter->steps, c.steps, 1) << c.fps << " fps at " << c.scale;
        // With no steps taken, stepDt keeps its initial 0 and there is nothing to compare.
        if (c.steps) {
            EXPECT_FLOAT_EQ(counter->stepDt, 1.0f / 60.0f);
        }
    }
}

// A lookup by path reaches inactive objects, while one by name doesn't. When several objects share
// a tag, the single lookup gives the one created first.
TEST(Find, ByNameTagAndPath) {
    TestWorld world([](Engine& e) {
        auto canvas = e.createObject("Canvas");
        auto panel = e.createObject("PausePanel", canvas.get());
        panel->setActive(false);
        e.createObject("ball")->setTag("Balls");
        e.createObject("ball2")->setTag("Balls");
    });
    world.boot();
    Engine& e = world.engine();
    EXPECT_FALSE(e.find("PausePanel")) << "find sees active objects only";
    EXPECT_TRUE(e.findPath("Canvas/PausePanel"));
    EXPECT_FALSE(e.findPath("Canvas/Missing"));
    EXPECT_EQ(e.findWithTag("Balls")->name(), "ball");
    EXPECT_EQ(e.findAllWithTag("Balls").size(), 2u);
}

// The upper bound is excluded, except that an empty range such as 3 to 3 returns its bound. The
// last draw spans 4294967295 values, more than an int32 can hold, so the width can't be computed
// in that type.
TEST(RandomSource, SeededDrawsRepeatAndStayInRange) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(5, 10);
        EXPECT_EQ(x, b.range(5, 10));
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 10);
    }
    EXPECT_EQ(a.range(3, 3), 3);
    EXPECT_EQ(a.range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

}  // namespace

namespace {

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAtTheNextFrame) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build has no threads (it is built without pthreads)";
#endif
    TestWorld world([](Engine& e) { e.createObject("a"); });
    world.boot();
    int ran = 0;
    uint64_t ranAtFrame = 0;
    std::thread sdk([&] {
        world.engine().mainThread().post([&] {
            ran++;
            ranAtFrame = world.engine().frameCount();
        });
    });
    // Joining first proves that posting alone runs nothing. The work then runs inside frames() on
    // the test's own thread, so plain integers are enough for the results.
    sdk.join();
    EXPECT_EQ(ran, 0);
    world.frames(2);
    EXPECT_EQ(ran, 1);
    // Two frames were run: the work belongs to the first and must not repeat in the second.
    EXPECT_EQ(ranAtFrame, 1u);
}

}  // namespace

namespace {

// Declares one hook and inherits the others: only the declared one may run.
class LateOnly : public Component {
    CS_COMPONENT(LateOnly)
protected:
    void onLateUpdate() override { events->add("late-only.late"); }
};

// A type that declares its hooks in a base it derives from keeps them.
class DerivedRecorder : public Recorder {
    CS_COMPONENT(DerivedRecorder)
};

}  // namespace

TEST_F(FrameOrder, ATypeGetsTheFrameHooksItDeclaresOrInherits) {
    TestWorld world([](Engine& e) {
        e.createObject("a")->addComponent<LateOnly>();
        e.createObject("b")->addComponent<DerivedRecorder>()->label = "d";
    });
    world.boot();
    // The objects are built outside any engine, so the mask depends on the type alone.
    EXPECT_EQ(LateOnly().frameHooks(), Component::kLateUpdateHook);
    EXPECT_EQ(DerivedRecorder().frameHooks(), Component::kAllHooks);
    world.engine().step();  // start hooks run after the first physics step
    // The first step still holds start and has no physics hook for these components; the second is
    // the first complete frame, in which each hook is counted once.
    log.events.clear();
    world.engine().step();
    auto count = [&](const char* e) { return std::count(log.events.begin(), log.events.end(), e); };
    EXPECT_EQ(count("late-only.late"), 1);
    for (const char* e : {"d.frame", "d.physics", "d.late"}) EXPECT_EQ(count(e), 1) << e;
}

TEST(FrameProfileTest, EveryFrameIsChargedToItsPhases) {
    TestWorld world([](Engine& e) { e.createObject("a"); });
    world.boot();
    world.engine().runFrames(5);
    const FrameProfile& p = world.engine().profile();
    EXPECT_EQ(p.frames, 5u);
    for (int i = 0; i < FrameProfile::kPhases; ++i) {
        // The total includes the last frame, and no phase time may be negative, so it can't be the
        // smaller of the two.
        EXPECT_GE(p.total[i], p.last[i]);
        EXPECT_GE(p.last[i], 0);
    }
    std::string text = p.summary();
    for (const char* phase : {"input", "physics", "hooks", "sequences", "late hooks", "render"})
        EXPECT_NE(text.find(phase), std::string::npos) << phase;
    world.engine().resetProfile();
    EXPECT_EQ(world.engine().profile().frames, 0u);
}
