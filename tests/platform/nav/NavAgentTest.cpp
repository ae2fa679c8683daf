/*
 * Runs navigation agents in small simulated worlds, frame by frame, and judges them by the way
 * they take as well as by where they end up. A setup callback fills the world, boot() starts it,
 * and the test then advances it by frames or seconds. Frame loops count 60 to the second, and
 * checks inside them catch a breach that lasts a single frame. The parameterised suites repeat one
 * scenario with different walls, targets, pauses or moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "tests/support/NavTestWorld.h"

using namespace cs;
using cs::test::NavTestWorld;

namespace {

// Degrees about the vertical axis: 0 faces +z and 90 faces +x. The result runs from -180 to 180,
// so two headings must be compared with angleDiff, not subtracted.
float heading(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// The shorter way round between two angles in degrees: 179 and -179 are 358 apart by subtraction,
// which becomes 360 - 358 = 2.
float angleDiff(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// Where a point lies in a box's own frame, in units of its half extents on the ground plane:
// inside the footprint when both are below 1.
struct Footprint {
    Ref<GameObject> box;
    Vec3 size;
    Vec3 local(Vec3 p) const {
        // The inverse transform undoes the box's scale as well as its position and rotation, so
        // size has to be the unscaled size. With size 24, a local x of 12 gives 2 * 12 / 24 = 1,
        // the very end.
        Vec3 l = box->transform().inverseTransformPoint(p);
        return {2 * l.x / size.x, 0, 2 * l.z / size.z};
    }
    bool contains(Vec3 p) const {
        Vec3 l = local(p);
        return std::abs(l.x) < 1 && std::abs(l.z) < 1;
    }
};

// The suite's rows describe a wall 24 long and 1 thick each time. The last one gets there by
// scaling a unit box, which shows whether baking respects scale.
struct WallCase {
    const char* name;
    Quat rotation;
    Vec3 scale;
    Vec3 size;
};

class GoesRoundAWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(GoesRoundAWall, ToItsDestinationWithoutEnteringIt) {
    const WallCase& c = GetParam();
    Footprint wall;
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        wall.box = NavTestWorld::box(e, "Wall", {0, 1, 0}, c.size, c.rotation);
        wall.box->transform().setLocalScale(c.scale);
        wall.size = c.size;
        agent = NavTestWorld::agent(e, {0, 0, -10});
    });
    world.boot();
    const Vec3 goal{0, 0, 10};
    agent->setDestination(goal);

    // In wall units, so 1 is the wall's end. Passing it proves a detour, which reaching the goal
    // alone would not.
    float furthestAlongWall = 0;
    // Stops early on arrival, and gives up after 20 seconds so that a stuck agent fails instead of
    // hanging the run.
    for (int i = 0; i < 20 * 60 && flatDistance(agent->transform().position(), goal) > 0.5f; ++i) {
        world.frames(1);
        Vec3 p = agent->transform().position();
        ASSERT_FALSE(wall.contains(p)) << "frame " << i << " at " << p.x << ", " << p.z;
        furthestAlongWall = std::max(furthestAlongWall, std::abs(wall.local(p).x));
    }
    EXPECT_LT(flatDistance(agent->transform().position(), goal), 1.0f);
    EXPECT_GT(furthestAlongWall, 1.0f) << "went past the end of the wall";
}

INSTANTIATE_TEST_SUITE_P(
    Walls, GoesRoundAWall,
    ::testing::Values(WallCase{"Straight", Quat::identity(), Vec3::one(), {24, 2, 1}},
                      WallCase{"Turned", Quat::euler(0, 45, 0), Vec3::one(), {24, 2, 1}},
                      WallCase{"Scaled", Quat::euler(0, -30, 0), {24, 2, 1}, Vec3::one()}),
    [](const auto& info) { return info.param.name; });

class StaysOnTheMesh : public ::testing::TestWithParam<Vec3> {};

TEST_P(StaysOnTheMesh, WhenSentOffTheGround) {
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        agent = NavTestWorld::agent(e, {0, 0, 0});
    });
    world.boot();
    agent->setDestination(GetParam());
    std::vector<Vec3> path;
    for (int i = 0; i < 8 * 60; ++i) {
        world.frames(1);
        Vec3 p = agent->transform().position();
        // Keeps the agent's centre more than 1.5 inside a square that reaches 20 from the origin,
        // on every frame and not just at rest.
        ASSERT_LT(std::max(std::abs(p.x), std::abs(p.z)), 20 - 1.5f) << "frame " << i;
        ASSERT_NEAR(p.y, 0, 0.05f);
        path.push_back(p);
    }
    // Came to rest at the edge of the ground nearest the target.
    Vec3 p = path.back();
    EXPECT_GT(std::max(std::abs(p.x), std::abs(p.z)), 16);
    // The agent starts at the origin, so it must have come at least 15 nearer to a target it can't
    // reach.
    EXPECT_LT(flatDistance(p, GetParam()), flatDistance({}, GetParam()) - 15);
    // Compares positions 59 frames apart at the end of the run, so an agent still sliding or
    // jittering along the edge is noticed.
    EXPECT_LT(distance(path[path.size() - 60], p), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Targets, StaysOnTheMesh,
                         ::testing::Values(Vec3{60, 0, 5}, Vec3{-30, -5, -80}));

TEST(NavAgent, KeepsToItsSpeedAndTurnRate) {
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        agent = NavTestWorld::agent(e, {0, 0, 12}, 5);
        agent->angularSpeed = 90;
    });
    world.boot();
    // Behind it: it has to turn all the way round.
    agent->setDestination({0, 0, -15});
    const float dt = 1.0f / 60;
    // Starts with the position before the first frame, so path[path.size() - 2] is valid from the
    // first pass on.
    std::vector<Vec3> path{agent->transform().position()};
    float fastest = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        float before = heading(agent->transform());
        world.frames(1);
        path.push_back(agent->transform().position());
        float step = distance(path[path.size() - 2], path.back());
        // One frame allows 5 / 60, about 0.083, plus 2% slack. The turn check below allows 90 / 60
        // = 1.5 degrees.
        ASSERT_LE(step, 5 * dt * 1.02f) << "frame " << i;
        ASSERT_LE(angleDiff(before, heading(agent->transform())), 90 * dt + 0.01f) << "frame " << i;
        fastest = std::max(fastest, step / dt);
    }
    // Over 60 steps the slack is only 1%, so a steady overspeed that passes frame by frame (5 *
    // 1.02 = 5.1 a second) still fails here.
    for (size_t i = 60; i < path.size(); ++i) EXPECT_LE(distance(path[i - 60], path[i]), 5.05f);
    // An agent that never moved would pass the upper limits, so it must also come close to full
    // speed.
    EXPECT_GT(fastest, 4.5f);
    // By now it has turned to face where it goes.
    Vec3 v = agent->velocity();
    // The direction of a near-zero velocity means nothing, so the heading is compared only while
    // it is clearly moving.
    ASSERT_GT(v.length(), 1);
    EXPECT_LT(angleDiff(heading(agent->transform()), std::atan2(v.x, v.z) * kRadToDeg), 1);
}

enum class Pause { Disable, Deactivate, StopTime };

class StandsStill : public ::testing::TestWithParam<Pause> {};

TEST_P(StandsStill, WhilePausedAndCarriesOnAfter) {
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        agent = NavTestWorld::agent(e, {-15, 0, 0});
    });
    world.boot();
    const Vec3 goal{15, 0, 0};
    agent->setDestination(goal);
    world.seconds(1);
    // Applies the chosen kind of pause or lifts it again, so the steps below are the same for all
    // three.
    auto set = [&](bool paused) {
        switch (GetParam()) {
            case Pause::Disable:
                agent->setEnabled(!paused);
                break;
            case Pause::Deactivate:
                agent->gameObject().setActive(!paused);
                break;
            case Pause::StopTime:
                world.engine().setTimeScale(paused ? 0 : 1);
                break;
        }
    };
    set(true);
    // Read before another frame runs, so even one further step after the pause would show.
    Vec3 held = agent->transform().position();
    world.seconds(1);
    EXPECT_EQ(agent->transform().position(), held);
    set(false);
    // The destination is not set again: it has to survive the pause.
    world.seconds(6);
    EXPECT_LT(flatDistance(agent->transform().position(), goal), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Pauses, StandsStill,
                         ::testing::Values(Pause::Disable, Pause::Deactivate, Pause::StopTime));

TEST(NavAgent, DestroyedAgentGivesUpItsCrowdPlace) {
    Ref<NavAgent> first, second;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        first = NavTestWorld::agent(e, {-10, 0, 10}, 6, "First");
        second = NavTestWorld::agent(e, {-10, 0, -10}, 6, "Second");
        second->setDestination({10, 0, -10});
    });
    // With a single place, First takes it and Second is left waiting.
    world.nav().settings.maxAgents = 1;
    LogCapture log;
    world.boot();
    world.seconds(1);
    EXPECT_EQ(second->transform().position(), (Vec3{-10, 0, -10})) << "no room in the crowd";
    // One error after a whole second of frames: the shortage is reported once, not on every frame.
    EXPECT_EQ(log.count(Subsystem::Nav, LogLevel::Error), 1);

    world.engine().destroy(first->gameObject());
    // Second was given its destination during setup, so it must have kept it while it waited for a
    // place.
    world.seconds(6);
    EXPECT_LT(flatDistance(second->transform().position(), {10, 0, -10}), 1.0f);
}

TEST(NavAgent, CrossingAgentsKeepApart) {
    Ref<NavAgent> a, b;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        a = NavTestWorld::agent(e, {-12, 0, 0}, 6, "A");
        b = NavTestWorld::agent(e, {12, 0, 0}, 6, "B");
    });
    world.boot();
    a->setDestination({12, 0, 0});
    b->setDestination({-12, 0, 0});
    // Larger than the starting gap of 24, so the first frame's distance replaces it.
    float closest = 100;
    for (int i = 0; i < 10 * 60; ++i) {
        world.frames(1);
        closest =
            std::min(closest, flatDistance(a->transform().position(), b->transform().position()));
    }
    // They meet head-on along one line, so at least one has to step aside. The bound allows them
    // to overlap by up to 1.
    EXPECT_GT(closest, 3.0f) << "radii 2 + 2";
    EXPECT_LT(flatDistance(a->transform().position(), {12, 0, 0}), 1.0f);
    EXPECT_LT(flatDistance(b->transform().position(), {-12, 0, 0}), 1.0f);
}

TEST(NavAgent, JoinsOnceTheMeshIsBakedAndFollowsARebake) {
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) { agent = NavTestWorld::agent(e, {-12, 0, 0}); });
    LogCapture log;
    world.boot();
    const Vec3 goal{12, 0, 0};
    agent->setDestination(goal);
    world.seconds(1);
    EXPECT_FALSE(world.nav().hasMesh());
    EXPECT_EQ(agent->transform().position(), (Vec3{-12, 0, 0}));
    // An agent with no mesh to stand on waits without logging, as this is not an error.
    EXPECT_TRUE(log.lines().empty());

    NavTestWorld::ground(world.engine());
    world.nav().bake();
    // Capturing began before boot, so the bake accounts for the only line so far.
    EXPECT_EQ(log.lines().size(), 1u);
    world.seconds(1);
    EXPECT_GT(agent->transform().position().x, -10) << "under way";

    // A wall dropped across its way once it has set off.
    Footprint wall{NavTestWorld::box(world.engine(), "Wall", {4, 1, 0}, {1, 2, 24}), {1, 2, 24}};
    world.nav().bake();
    for (int i = 0; i < 15 * 60; ++i) {
        world.frames(1);
        ASSERT_FALSE(wall.contains(agent->transform().position())) << "frame " << i;
    }
    EXPECT_LT(flatDistance(agent->transform().position(), goal), 1.0f);
}

enum class Move { Warp, SetPosition, WarpIntoWall };

class MovedByHand : public ::testing::TestWithParam<Move> {};

TEST_P(MovedByHand, CarriesOnFromTheNewSpot) {
    Ref<NavAgent> agent;
    Footprint wall;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        wall = {NavTestWorld::box(e, "Block", {-5, 1, 5}, {4, 2, 4}), {4, 2, 4}};
        agent = NavTestWorld::agent(e, {-12, 0, -12});
    });
    world.boot();
    const Vec3 goal{12, 0, 12};
    agent->setDestination(goal);
    world.seconds(0.5);
    // (-5, 0, 5) is the middle of the block, which spans x from -7 to -3 and z from 3 to 7. The
    // agent must be put down outside it, hence the looser limit of 5 below.
    const Vec3 spot = GetParam() == Move::WarpIntoWall ? Vec3{-5, 0, 5} : Vec3{10, 0, -10};
    // Setting the transform goes round the agent, which must notice the jump and not pull the
    // object back to its old place.
    if (GetParam() == Move::SetPosition)
        agent->transform().setPosition(spot);
    else
        agent->warp(spot);
    world.frames(1);
    Vec3 p = agent->transform().position();
    EXPECT_FALSE(wall.contains(p));
    EXPECT_LT(flatDistance(p, spot), GetParam() == Move::WarpIntoWall ? 5.0f : 0.5f);
    world.seconds(8);
    EXPECT_LT(flatDistance(agent->transform().position(), goal), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedByHand,
                         ::testing::Values(Move::Warp, Move::SetPosition, Move::WarpIntoWall));

TEST(NavAgent, HoldsAtTheStoppingDistance) {
    Ref<NavAgent> agent;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        agent = NavTestWorld::agent(e, {-12, 0, 0});
        agent->stoppingDistance = 5;
    });
    world.boot();
    // Asked again every frame, as a chasing driver does.
    for (int i = 0; i < 6 * 60; ++i) {
        agent->setDestination({12, 0, 0});
        world.frames(1);
    }
    // It starts 24 away and should halt with about 5 left. On open ground the path is straight, so
    // remainingDistance() should agree with the flat distance.
    float left = flatDistance(agent->transform().position(), {12, 0, 0});
    EXPECT_GT(left, 4.0f);
    EXPECT_LT(left, 5.5f);
    EXPECT_NEAR(agent->remainingDistance(), left, 0.3f);
    EXPECT_LT(agent->velocity().length(), 0.05f);
}

// Builds a whole world on each call and drops it on return, so two runs share nothing through it.
// The agents start at x = -10, 0 and 10 with speeds 5, 6 and 7, and the outer two swap sides, so
// they cross near the turned wall. Every tenth of 480 frames is kept: 48 samples of 3 agents, 144
// positions.
std::vector<Vec3> runScene() {
    std::vector<Ref<NavAgent>> agents;
    NavTestWorld world([&](Engine& e) {
        NavTestWorld::ground(e);
        NavTestWorld::box(e, "Wall", {0, 1, 0}, {16, 2, 1}, Quat::euler(0, 20, 0));
        for (int i = 0; i < 3; ++i)
            agents.push_back(NavTestWorld::agent(e, {-10.0f + 10 * i, 0, -12}, 5.0f + i));
    });
    world.boot();
    for (int i = 0; i < 3; ++i) agents[i]->setDestination({10.0f - 10 * i, 0, 12});
    std::vector<Vec3> trace;
    for (int f = 0; f < 8 * 60; ++f) {
        world.frames(1);
        if (f % 10 == 0)
            for (const auto& a : agents) trace.push_back(a->transform().position());
    }
    return trace;
}

TEST(NavAgent, SameSceneSamePositions) {
    std::vector<Vec3> first = runScene();
    // Compared with == and no tolerance: a small drift between runs would grow as agents react to
    // one another.
    EXPECT_EQ(first, runScene());
}

}  // namespace
