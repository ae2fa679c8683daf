#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/AICoach.h"
#include "game/level/AIDetector.h"
#include "game/level/BallStriker.h"
#include "game/level/CustomAIHandler.h"
#include "game/level/GetClosestBall.h"
#include "game/level/SimpleCarAI_Handler.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/GameplayWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::GameplayWorld;
using cs::test::PhysicsShapes;
using cs::test::PhysicsTestWorld;

namespace {

// Carries the tag and the scored flag but no body or collider, so it serves as a target that stays
// where it is put.
Ref<GameObject> ball(Engine& e, const std::string& name, Vec3 at) {
    auto b = e.createObject(name);
    b->setTag("Balls");
    b->transform().setPosition(at);
    b->addComponent<PortingStatus>();
    return b;
}

// A navigation car at the origin facing +z, without a navigation mesh: the component's own
// decisions are what these tests look at.
struct NavCar {
    Ref<GameObject> car;
    Ref<SimpleCarAI_Handler> ai;
};
NavCar navCar(Engine& e, float speed = 0) {
    auto car = PhysicsShapes::box(e, "NavCar", {0, 1, 0}, {2, 2, 4}, 1.5f);
    car->setTag("AI");
    car->addComponent<NavAgent>();
    auto ai = car->addComponent<SimpleCarAI_Handler>();
    ai->_rigidBody = car->getComponent<PhysicsBody>();
    // Without gravity the car keeps its height and the forward speed it is given here.
    car->getComponent<PhysicsBody>()->useGravity = false;
    car->getComponent<PhysicsBody>()->setVelocity({0, 0, speed});
    return {car, ai};
}

}  // namespace

// No level template carries it, so a car is made here as a template would make it.
TEST(CustomAI, FollowsTheBallInPlayFromWhenItIsEnabledAndTellsTheBallItsSide) {
    GameplayWorld w;
    w.playLevel(1);
    Engine& e = w.engine();
    auto& c = w.controller();
    auto car = PhysicsShapes::box(e, "NavCar", {20, 1, 0}, {2, 2, 4}, 1.5f);
    auto agent = car->addComponent<NavAgent>();
    auto ai = car->addComponent<CustomAIHandler>();
    const Ref<GameObject> first = c.currentBall;
    EXPECT_EQ(ai->agent, agent);
    EXPECT_EQ(ai->currentTarget, first);
    w.frames(1);
    EXPECT_FLOAT_EQ(agent->destination().x, first->transform().position().x);
    EXPECT_FLOAT_EQ(agent->destination().z, first->transform().position().z);
    // Another ball in play: it keeps the one it took until it is enabled again.
    auto other = ball(e, "Other", {-10, 1, 5});
    c.currentBall = other;
    w.frames(1);
    EXPECT_EQ(ai->currentTarget, first);
    ai->setEnabled(false);
    ai->setEnabled(true);
    EXPECT_EQ(ai->currentTarget, other);
    w.frames(1);
    EXPECT_FLOAT_EQ(agent->destination().x, -10);
    EXPECT_FLOAT_EQ(agent->destination().z, 5);
    // Its touch tells the ball which side struck it last.
    auto status = other->getComponent<PortingStatus>();
    for (bool friendly : {true, false, true}) {
        ai->isFriendly = friendly;
        Collision hit;
        hit.gameObject = car;
        hit.body = car->getComponent<PhysicsBody>();
        ContactDispatch::collisionEnter(*status, hit);
        EXPECT_EQ(status->hasPlayerStruckBall, friendly);
    }
}

TEST(SimpleCarAI, TakesTheNearestBallAndTheFirstFoundOfTwoEquallyNear) {
    PhysicsTestWorld w;
    Engine& e = w.engine();
    w.boot();
    auto [car, ai] = navCar(e);
    // Far is created first but lies 30 away, against 10 for the other two. Picking it would mean
    // creation order had won over distance; order should matter just for the tie.
    auto far = ball(e, "Far", {0, 1, 30});
    auto first = ball(e, "First", {10, 1, 0});
    auto second = ball(e, "Second", {-10, 1, 0});
    w.frames(1);
    EXPECT_EQ(ai->currentTarget, first);
    EXPECT_EQ(ai->GetNearestTarget(), first);
    // The creation hook configured the agent.
    auto agent = car->getComponent<NavAgent>();
    EXPECT_FLOAT_EQ(agent->speed, ai->maxSpeed);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 270);
    EXPECT_FLOAT_EQ(agent->radius, 2);
    EXPECT_FLOAT_EQ(agent->height, 2);
    EXPECT_FLOAT_EQ(agent->baseOffset, 0);
}

TEST(SimpleCarAI, PicksAgainWhenAWallOrCarIsWithinItsLookAhead) {
    // The two AI rows bracket the look-ahead: a car at 40 triggers a new pick, one at 60 does not.
    // The Untagged row shows that the tag matters, since even at 20 such an obstacle is ignored.
    struct Case {
        const char* tag;
        float ahead;
        bool picksAgain;
    };
    for (Case c : {Case{"AI", 40, true}, Case{"AI", 60, false}, Case{"Edges", 45, true},
                   Case{"Player", 20, true}, Case{"Untagged", 20, false}}) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.ahead));
        PhysicsTestWorld w;
        Engine& e = w.engine();
        w.boot();
        auto [car, ai] = navCar(e);
        auto obstacle = PhysicsShapes::wall(e, "Obstacle", {0, 1, c.ahead}, {6, 6, 1});
        obstacle->setTag(c.tag);
        auto near = ball(e, "Near", {5, 1, -2});
        w.frames(1);
        // Chasing a far ball by hand: only a new pick brings it back to the near one.
        auto far = ball(e, "Far", {-30, 1, -30});
        // Near is about 5.4 away and Far about 42, so any new pick returns to Near. A car with
        // nothing relevant ahead keeps the target set by hand.
        ai->currentTarget = far;
        w.frames(2);
        EXPECT_EQ(ai->currentTarget, c.picksAgain ? near : far);
    }
}

TEST(SimpleCarAI, SetsNoDestinationWhileItsBallHasScored) {
    PhysicsTestWorld w;
    Engine& e = w.engine();
    w.boot();
    auto [car, ai] = navCar(e);
    auto b = ball(e, "Ball", {5, 1, 8});
    w.frames(2);
    auto agent = car->getComponent<NavAgent>();
    EXPECT_FLOAT_EQ(agent->destination().x, 5);
    b->getComponent<PortingStatus>()->hasBeenPorted = true;
    // Moving the ball while the flag is set separates the two outcomes: x stays 5 if the
    // destination is left alone and becomes -7 if it is still being updated. Clearing the flag
    // then lets the update through within one frame.
    b->transform().setPosition({-7, 1, 3});
    w.frames(2);
    EXPECT_FLOAT_EQ(agent->destination().x, 5);
    b->getComponent<PortingStatus>()->hasBeenPorted = false;
    w.frames(1);
    EXPECT_FLOAT_EQ(agent->destination().x, -7);
}

TEST(SimpleCarAI, StrikesTheBallAlongItsNoseWithItsOwnSpeed) {
    PhysicsTestWorld w;
    Engine& e = w.engine();
    w.boot();
    auto [car, ai] = navCar(e, 12);
    // Turned after navCar set the velocity along +z, so the nose and the direction of travel
    // differ. The expected (12, 0) in x and z takes the amount from the speed and the direction
    // from the nose.
    car->transform().setRotation(Quat::euler(0, 90, 0));  // nose along +x
    auto b = PhysicsShapes::sphere(e, "Ball", {0, 1, -5}, 1, 1);
    b->addComponent<PortingStatus>();
    b->getComponent<PhysicsBody>()->useGravity = false;
    w.frames(1);
    // A contact filled in by hand, with the ball lying behind neither the nose nor the car's side
    // by chance: it is at z = -5 while the nose points along +x.
    Collision hit;
    hit.gameObject = b;
    hit.body = b->getComponent<PhysicsBody>();
    // Met from the side: the strike still goes where the car points.
    ContactDispatch::collisionEnter(*ai, hit);
    Vec3 v = hit.body->velocity();
    EXPECT_NEAR(v.x, 12, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);
}

namespace {

// A computer car with a detector volume and a ball in play, in the real gameplay scene.
struct DetectorCase : ::testing::Test {
    GameplayWorld w;
    void SetUp() override { w.playLevel(1); }
    Ref<AIDetector> detectorOf(const Ref<GameObject>& car) {
        // An empty reference comes back for a car without the detector child, so callers check it
        // or rely on the car being an opponent.
        GameObject* child = car->findChild("CarDetector");
        return child ? child->getComponent<AIDetector>() : Ref<AIDetector>();
    }
    Collider& shapeOf(const Ref<GameObject>& car) { return *car->getComponent<Collider>(); }
};

}  // namespace

TEST_F(DetectorCase, AnOpponentGoesAfterThePlayerWhileItIsCloseThenBackToTheBall) {
    auto opponent = w.level().NPCFriendlyCar1;
    ASSERT_TRUE(opponent);
    auto detector = detectorOf(opponent);
    ASSERT_TRUE(detector);
    auto ai = opponent->getComponent<VehicleAIController>();
    auto player = w.controller().playerRef;
    // Sent directly, so the cars need not be near each other and their positions on the pitch do
    // not matter.
    ContactDispatch::triggerEnter(*detector, shapeOf(player));
    EXPECT_EQ(ai->chaseTarget, player);
    // GetClosestBall leaves a car alone.
    w.frames(3);
    EXPECT_EQ(ai->chaseTarget, player);
    // The exit handler itself puts the ball back as the target; no frame has to pass first.
    ContactDispatch::triggerExit(*detector, shapeOf(player));
    EXPECT_EQ(ai->chaseTarget, w.controller().currentBall);
}

TEST_F(DetectorCase, AnOpponentGoesAfterAnyComputerCarAndAFriendNeverLeavesTheBall) {
    auto opponent = w.level().NPCFriendlyCar1;
    auto otherOpponent = w.level().NPCFriendlyCar2;
    auto friendCar = w.level().playerFriendlyCar1;
    auto ai = opponent->getComponent<VehicleAIController>();
    ContactDispatch::triggerEnter(*detectorOf(opponent), shapeOf(friendCar));
    EXPECT_EQ(ai->chaseTarget, friendCar);
    // The first car has not left the volume, yet the newest arrival takes over as the target.
    ContactDispatch::triggerEnter(*detectorOf(opponent), shapeOf(otherOpponent));
    EXPECT_EQ(ai->chaseTarget, otherOpponent);

    // A friendly car's own detector changes nothing, whoever comes close.
    auto friendAi = friendCar->getComponent<VehicleAIController>();
    auto probe = friendCar->addComponent<AIDetector>();
    probe->ai = friendAi;
    // Kept as the reference value, because the coach and not this test decides what the friend is
    // chasing at this moment.
    Ref<GameObject> before = friendAi->chaseTarget;
    for (const auto& car : {w.controller().playerRef, otherOpponent}) {
        ContactDispatch::triggerEnter(*probe, shapeOf(car));
        ContactDispatch::triggerExit(*probe, shapeOf(car));
    }
    EXPECT_EQ(friendAi->chaseTarget, before);
}

TEST(GetClosestBallTest, KeepsTheChaseOnABallButLeavesACarTarget) {
    GameplayWorld w;
    w.playLevel(1);
    auto car = w.level().NPCFriendlyCar2;
    ASSERT_TRUE(car);
    auto ai = car->getComponent<VehicleAIController>();
    EXPECT_EQ(ai->chaseTarget, w.controller().currentBall);
    // A car as target has to survive the frames that follow, in which GetClosestBall gets its
    // chance to change it.
    ai->chaseTarget = w.controller().playerRef;
    w.frames(2);
    EXPECT_EQ(ai->chaseTarget, w.controller().playerRef);
    // A ball target is kept on the first ball in play.
    ai->chaseTarget = w.controller().currentBall;
    w.frames(2);
    EXPECT_EQ(ai->chaseTarget, w.engine().findWithTag("Balls"));
}

TEST(BallStrikerTest, AimsAtTheGoalAsFarAsItsSkillAndTheTouchAllow) {
    BallStriker s;
    // Alone it needs no car or ball; a unit-test instance aims at a goal down +z.
    struct Case {
        const char* name;
        float aim;
        Vec3 nose;
        bool strikes;
        float minAlong;  // share of the shot along the goal direction at least
    };
    Vec3 spot{0, 0, 50};
    Vec3 ballAt{20, 0, 0};
    // The goal at (0, 0, 50) seen from the ball at (20, 0, 0) gives a direction of about (-0.37,
    // 0, 0.93), clearly apart from straight ahead.
    Vec3 toGoal = Vec3{-20, 0, 50}.normalized();
    for (Case c : {Case{"perfect aim, square touch", 1, toGoal, true, 0.99f},
                   Case{"no aim follows the nose", 0, Vec3{0, 0, 1}, true, 0.9f},
                   Case{"backward touch is no strike", 1, -toGoal, false, 0}}) {
        SCOPED_TRACE(c.name);
        s.aim = c.aim;
        s.lift = 0;
        s.power = 1;
        // The ball's velocity before the touch. A touch that is no strike has to hand back exactly
        // this value, so it is made different from zero.
        Vec3 before{0, 0, -3};
        Vec3 after = s.shot(c.nose, 20, ballAt, before, spot, 0);
        if (!c.strikes) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_NEAR(after.length(), 30, 1e-3);  // 1.5 times the car's speed
        // With aim the shot is measured against the goal direction, without aim against the nose.
        // A dot product of unit vectors is the cosine of the angle between them, so 0.99 allows
        // roughly 8 degrees.
        Vec3 reference = c.aim > 0 ? toGoal : Vec3{0, 0, 1};
        EXPECT_GT(dot(after.normalized(), reference), c.minAlong);
    }
}

TEST(AICoachTest, OneCarPerTeamGoesForTheBallAndTheOthersHoldPosts) {
    GameplayWorld w;
    w.bootLevel(2);
    // Fully disciplined sides, so no car leaves its post by chance.
    auto coach = w.controller().Levels[2]->getComponent<AICoach>();
    ASSERT_TRUE(coach);
    // Set before a frame has run, while the level is still waiting to be spawned; the replan below
    // is asked of the coach on the level in play.
    coach->friends.positioning = coach->opponents.positioning = 1;
    w.controller().loadingScreenDisplayTime = 0;
    w.seconds(3.8);
    // Forces a fresh division of roles now, so the counts do not depend on when the coach last
    // planned.
    w.level().gameObject().getComponent<AICoach>()->replan();
    int chasing[2] = {0, 0}, holding[2] = {0, 0};
    for (auto& vc : w.level().AllVantorAICars) {
        auto ai = vc->gameObject().getComponent<VehicleAIController>();
        // A car after something other than the ball, such as one drawn off by its detector, is
        // counted as neither chasing nor holding.
        if (ai->chaseTarget != w.controller().currentBall) continue;
        int side = ai->friendly ? 1 : 0;
        if (ai->holdStation)
            holding[side]++;
        else
            chasing[side]++;
        if (ai->holdStation) {
            // Posts are on the pitch, never in a net.
            EXPECT_LE(std::fabs(ai->station.z), 44.0f);
            EXPECT_LE(std::fabs(ai->station.x), 26.0f);
        }
    }
    // The opponents have no human on their side, so their split is exact: one goes for the ball
    // and two hold.
    EXPECT_EQ(chasing[0], 1);
    EXPECT_EQ(holding[0], 2);
    // The player may be the friendly side's chaser.
    EXPECT_LE(chasing[1], 1);
    EXPECT_GE(holding[1], 1);
}

TEST(AICoachTest, LevelsFourAndFiveHaveOpponentsOfTheirOwnThatLevelWinsDoNotChange) {
    GameplayWorld w;
    w.bootLevel(4);
    auto& l4 = w.controller().Levels;
    ASSERT_GE(l4.size(), 6u);
    auto shared = l4[1]->getComponent<LevelModel_Handler>()->AllNPC[0];
    auto pro = l4[4]->getComponent<LevelModel_Handler>()->AllNPC[0];
    auto star = l4[5]->getComponent<LevelModel_Handler>()->AllNPC[0];
    EXPECT_NE(shared, pro);
    EXPECT_NE(pro, star);
    // Both speeds are read before CheckAIStats runs, to be compared afterwards. The shared
    // template's 130 at the end shows that the call did write something.
    float proSpeed = pro->getComponent<VehicleAIController>()->maxSpeed;
    float starSpeed = star->getComponent<VehicleAIController>()->maxSpeed;
    // The difficulty table's rows write the shared templates only.
    l4[1]->getComponent<LevelModel_Handler>()->CheckAIStats(2);
    EXPECT_FLOAT_EQ(pro->getComponent<VehicleAIController>()->maxSpeed, proSpeed);
    EXPECT_FLOAT_EQ(star->getComponent<VehicleAIController>()->maxSpeed, starSpeed);
    EXPECT_FLOAT_EQ(shared->getComponent<VehicleAIController>()->maxSpeed, 130);
}

namespace {

// Where the computer cars are at each second of the first few of a versus match with this
// seed. One instant alone can match across seeds: after a goal every car stands on its
// kick-off spot.
std::vector<float> tracePositions(uint64_t seed) {
    GameplayWorld w(seed);
    w.playLevel(1);
    std::vector<float> out;
    // Six samples of x and z per car, in list order, so two traces can be compared element by
    // element.
    for (int second = 0; second < 6; ++second) {
        w.seconds(1);
        for (auto& vc : w.level().AllVantorAICars) {
            Vec3 p = vc->transform().position();
            out.push_back(p.x);
            out.push_back(p.z);
        }
    }
    return out;
}

}  // namespace

TEST(AICoachTest, SeedsPlayDifferentMatchesAndTheSameSeedTheSameMatch) {
    auto a = tracePositions(7);
    // Compares floats exactly, so a single draw taken outside the seeded generator, or a step tied
    // to real time, would break the match between the two runs.
    EXPECT_EQ(a, tracePositions(7));
    EXPECT_NE(a, tracePositions(8));
}

TEST(AICoachTest, AComputerCarThatFellOffTheTableIsBackOnItsSpawnPoint) {
    GameplayWorld w;
    w.playLevel(1);
    auto car = w.level().NPCFriendlyCar2;
    ASSERT_TRUE(car);
    // A height of -20 puts the car well below the table, as if it had driven over the edge.
    car->transform().setPosition({40, -20, 10});
    w.frames(2);
    Vec3 spawn = w.level().EnemyCar2->transform().position();
    // The distance includes height, so a car put back above or below the spawn point by 2 units or
    // more would fail as well.
    EXPECT_LT(distance(car->transform().position(), spawn), 2.0f);
}
