/*
 * Hands contacts straight to the arena's trigger and collision components through ContactDispatch,
 * so no body has to fly into a volume, then reads what changed on the ball, the car and the level
 * controller. The Arena fixture supplies a level in play and builds the volumes; effects such as
 * moving the player or reloading the scene are looked at after stepping the world a frame. The
 * score, the random textures and the ball's flight need no level: they use a bare object, a bare
 * engine and a small physics world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "game/arena/ApplyRandomTexture.h"
#include "game/arena/BallComingBackToPlayer.h"
#include "game/arena/BallFlight.h"
#include "game/arena/BallHiding.h"
#include "game/arena/CutOffInput.h"
#include "game/arena/PlayerScoreHandler.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RespawnPlayer.h"
#include "game/arena/RestartGameOnPlaneCollision.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// A level in play with a volume of the component under test beside the pitch.
struct Arena : ::testing::Test {
    GameplayWorld w;
    void SetUp() override { w.playLevel(1); }

    // Sits 50 units below the origin, since contacts are dispatched by hand and nothing has to
    // reach it. The collider and the tag go on before T, so both are there by the time T is added.
    // A null tag leaves the object's tag as it was created.
    template <class T>
    Ref<T> volume(const char* tag = nullptr) {
        auto g = w.engine().createObject("TestVolume");
        g->transform().setPosition({0, -50, 0});
        auto box = g->addComponent<BoxCollider>();
        box->isTrigger = true;
        if (tag) g->setTag(tag);
        return g->addComponent<T>();
    }
    // Looked up again on each call, because the controller is replaced when the scene reloads.
    GameObject& ball() { return *w.controller().currentBall; }
    Collider& ballCollider() { return *ball().getComponent<Collider>(); }
    Vec3 ballSpawn() { return w.level().ballSpawnPoint->transform().position(); }
    Vec3 playerSpawn() { return w.level().playerSpawnPoint->transform().position(); }
    GameObject& car() { return *w.controller().playerRef; }
    bool controlsShown() { return w.controller().gpButtons[0]->activeSelf(); }
};

TEST_F(Arena, BallOutOfBoundsGoesBackToItsSpotStillMoving) {
    auto out = volume<RespawnBallOutOfBounds>();
    ball().transform().setPosition({50, -20, 10});
    auto body = ball().getComponent<PhysicsBody>();
    body->setVelocity({3, -9, 4});
    ContactDispatch::triggerEnter(*out, ballCollider());
    EXPECT_EQ(ball().transform().position(), ballSpawn());
    EXPECT_EQ(ball().transform().rotation(), w.level().ballSpawnPoint->transform().rotation());
    EXPECT_EQ(body->velocity(), Vec3(3, -9, 4));

    // A solid out-of-bounds surface does the same on a collision.
    ball().transform().setPosition({50, -20, 10});
    Collision hit;
    hit.gameObject = ball().self();
    hit.body = body;
    ContactDispatch::collisionEnter(*out, hit);
    EXPECT_EQ(ball().transform().position(), ballSpawn());
}

TEST_F(Arena, TheBallInPlayIsMovedWhicheverBallTouches) {
    auto out = volume<RespawnBallOutOfBounds>();
    // A second ball, not the controller's currentBall. It does the touching, yet the ball in play
    // is what moves.
    auto other = w.engine().instantiate(*w.level().balls[1], {40, -30, 40}, Quat::identity());
    ball().transform().setPosition({-20, 5, 30});
    ContactDispatch::triggerEnter(*out, *other->getComponent<Collider>());
    EXPECT_EQ(ball().transform().position(), ballSpawn());
    EXPECT_EQ(other->transform().position(), Vec3(40, -30, 40));
}

TEST_F(Arena, OutOfBoundsVolumesIgnoreWhatIsNotTheirs) {
    auto ballOut = volume<RespawnBallOutOfBounds>();
    auto carOut = volume<RespawnPlayer>();
    ball().transform().setPosition({-20, 5, 30});
    car().transform().setPosition({20, 1, 20});
    // The car is no ball, the ball is no car.
    ContactDispatch::triggerEnter(*ballOut, *car().getComponent<Collider>());
    ContactDispatch::triggerEnter(*carOut, ballCollider());
    EXPECT_EQ(ball().transform().position(), Vec3(-20, 5, 30));
    EXPECT_EQ(car().transform().position(), Vec3(20, 1, 20));
    // Computer cars are left where they are.
    auto ai = w.engine().findWithTag("AI");
    ASSERT_TRUE(ai);
    ai->transform().setPosition({-25, 1, -25});
    ContactDispatch::triggerEnter(*carOut, *ai->getComponent<Collider>());
    EXPECT_EQ(ai->transform().position(), Vec3(-25, 1, -25));
}

TEST_F(Arena, ThePlayersCarIsPutBackFromAnyOfItsParts) {
    auto carOut = volume<RespawnPlayer>();
    // A collider on a child of the car reaches the car through its root.
    auto part = w.engine().createObject("Bumper", car().findChild("Body"));
    auto box = part->addComponent<BoxCollider>();
    car().transform().setPosition({20, -10, 20});
    car().transform().setRotation(Quat::euler(0, 90, 0));
    ContactDispatch::triggerEnter(*carOut, *box);
    EXPECT_EQ(car().transform().position(), playerSpawn());
    EXPECT_EQ(car().transform().rotation(), w.level().playerSpawnPoint->transform().rotation());
}

TEST_F(Arena, UnderTheTableTheBallIsLiftedStraightUp) {
    // The roles are turned round in this test: the ball's BallHiding receives the contact and the
    // volume is what it touches. RespawnPlayer just fills the template parameter of volume; the
    // tag is what tells the two volumes apart.
    auto under = volume<RespawnPlayer>("underTable");
    auto elsewhere = volume<RespawnPlayer>("Edges");
    auto hiding = ball().getComponent<BallHiding>();
    ASSERT_TRUE(hiding);
    auto body = ball().getComponent<PhysicsBody>();
    ball().transform().setPosition({4, -2, 7});
    body->setVelocity({1, -5, 2});
    Quat turned = ball().transform().rotation();
    LogCapture log;
    ContactDispatch::triggerEnter(*hiding, *elsewhere->gameObject().getComponent<Collider>());
    EXPECT_EQ(ball().transform().position(), Vec3(4, -2, 7));
    EXPECT_FALSE(log.contains("UnderTable!!!", LogLevel::Normal));
    ContactDispatch::triggerEnter(*hiding, *under->gameObject().getComponent<Collider>());
    // The lift is 25 units, from -2 to 23; x, z, rotation and velocity stay as they were.
    EXPECT_EQ(ball().transform().position(), Vec3(4, 23, 7));
    EXPECT_EQ(ball().transform().rotation(), turned);
    EXPECT_EQ(body->velocity(), Vec3(1, -5, 2));
    EXPECT_TRUE(log.contains("UnderTable!!!", LogLevel::Normal));
}

TEST_F(Arena, OnlyThePlayerOnTheRestartPlaneRestartsTheLevel) {
    auto plane = volume<RestartGameOnPlaneCollision>();
    // This Ref turns false once the controller is destroyed, which is how the test sees that the
    // scene was loaded anew.
    auto before = w.controller().self<GameplayScript_Handler>();
    for (const char* tag : {"AI", "Balls", "Untagged", ""}) {
        auto thing = w.engine().createObject("Thing");
        thing->setTag(tag);
        Collision hit;
        hit.gameObject = thing;
        ContactDispatch::collisionEnter(*plane, hit);
        // The restart expected further down is also looked for after one frame, so a wrong one has
        // the same chance to show here.
        w.frames(1);
        EXPECT_TRUE(before) << tag;
    }
    Collision hit;
    hit.gameObject = car().self();
    ContactDispatch::collisionEnter(*plane, hit);
    w.frames(1);
    EXPECT_FALSE(before) << "the scene was reloaded";
    EXPECT_EQ(w.engine().activeSceneIndex(), 1);
    EXPECT_EQ(w.prefs().getInt("SelectedLevel"), 1) << "the same level again";
}

TEST_F(Arena, CutOffInputFiresOnEverySecondPassage) {
    // The flag flips at each ball contact: the first sets it, the second clears it and sends the
    // player back, the third sets it again.
    auto line = volume<CutOffInput>();
    car().transform().setPosition({20, 1, 20});
    ContactDispatch::triggerEnter(*line, ballCollider());
    EXPECT_TRUE(line->hasPassedThrough);
    EXPECT_FALSE(w.controller().relocatingPlayer);

    ContactDispatch::triggerEnter(*line, ballCollider());
    EXPECT_FALSE(line->hasPassedThrough);
    EXPECT_FALSE(controlsShown());
    EXPECT_TRUE(w.controller().relocatingPlayer);
    // relocatingPlayer is already raised, but the car is expected at its spot after the next
    // frame, and by the third contact the flag is down again.
    w.frames(1);
    EXPECT_EQ(car().transform().position(), playerSpawn());

    car().transform().setPosition({20, 1, 20});
    ContactDispatch::triggerEnter(*line, ballCollider());
    EXPECT_TRUE(line->hasPassedThrough) << "armed again after the third";
    EXPECT_FALSE(w.controller().relocatingPlayer);
    // The car is not a ball.
    ContactDispatch::triggerEnter(*line, *car().getComponent<Collider>());
    EXPECT_TRUE(line->hasPassedThrough);
    EXPECT_FALSE(w.controller().relocatingPlayer);
}

TEST_F(Arena, BallComingBackToPlayerFiresOnceAndIsGone) {
    auto back = volume<BallComingBackToPlayer>();
    car().transform().setPosition({20, 1, 20});
    ContactDispatch::triggerEnter(*back, *car().getComponent<Collider>());
    EXPECT_FALSE(back->hasPassed) << "only balls count";
    // Two ball contacts are needed, as with CutOffInput, but here hasPassed stays true and the
    // second contact also deactivates the volume's object.
    ContactDispatch::triggerEnter(*back, ballCollider());
    EXPECT_TRUE(back->hasPassed);
    EXPECT_FALSE(w.controller().relocatingPlayer);
    ContactDispatch::triggerEnter(*back, ballCollider());
    EXPECT_TRUE(w.controller().relocatingPlayer);
    EXPECT_FALSE(controlsShown());
    EXPECT_FALSE(back->gameObject().activeSelf());
    EXPECT_TRUE(back->hasPassed);
    w.frames(1);
    EXPECT_EQ(car().transform().position(), playerSpawn());
}

TEST(PlayerScoreHandler, AddsAndReturnsTheScoreWithoutOverflowing) {
    PlayerScoreHandler s;
    EXPECT_EQ(s.GetScore(), 0);
    // SetScore adds to the score instead of replacing it, so 3 and then -1 leave 2.
    s.SetScore(3);
    s.SetScore(-1);
    EXPECT_EQ(s.GetScore(), 2);
    // The sum of 2 and the largest int32 does not fit, so the score stops at the maximum. Next,
    // PlayerScore is written directly to start one above the minimum, and adding -5 stops at the
    // minimum.
    s.SetScore(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.GetScore(), std::numeric_limits<int32_t>::max());
    s.PlayerScore = std::numeric_limits<int32_t>::min() + 1;
    s.SetScore(-5);
    EXPECT_EQ(s.GetScore(), std::numeric_limits<int32_t>::min());
}

struct RandomTexture : ::testing::Test {
    Engine engine;
    std::shared_ptr<Material> carpet = Material::make(Color::white(), "before");
    std::shared_ptr<Material> wood = Material::make(Color::white(), "before");
    Ref<GameObject> holder = engine.createObject("Table");
    Ref<ApplyRandomTexture> make(std::vector<std::string> carpets, std::vector<std::string> woods) {
        // Picking happens on activation, so the object is kept inactive until the pools are
        // filled. The component shares its materials with the fixture, where the tests read the
        // picked texture.
        holder->setActive(false);
        auto r = holder->addComponent<ApplyRandomTexture>();
        r->poolCarpet = carpet;
        r->poolCarpets = std::move(carpets);
        r->poolWood = wood;
        r->poolWoods = std::move(woods);
        return r;
    }
};

TEST_F(RandomTexture, EveryActivationPicksFromEachSetIndependently) {
    make({"a", "b", "c"}, {"x", "y", "z"});
    std::set<std::pair<std::string, std::string>> seen;
    // With even, independent picks, 200 rounds miss a given pair of the 9 with a chance of
    // (8/9)^200, about 6 in 100 billion. Picks locked to each other would show fewer than 9 pairs.
    for (int i = 0; i < 200; ++i) {
        holder->setActive(true);
        seen.emplace(carpet->texture, wood->texture);
        holder->setActive(false);
    }
    EXPECT_EQ(seen.size(), 9u) << "every pair turns up";
}

TEST_F(RandomTexture, AnEmptySetLeavesItsMaterialAlone) {
    make({}, {"x"});
    holder->setActive(true);
    EXPECT_EQ(carpet->texture, "before");
    EXPECT_EQ(wood->texture, "x");
    holder->setActive(false);
    auto other = holder->addComponent<ApplyRandomTexture>();
    // getComponent finds the first of the two components here; with it disabled, other alone
    // chooses. A set of one leaves a single outcome, so one activation is enough to check it.
    holder->getComponent<ApplyRandomTexture>()->setEnabled(false);
    other->poolCarpet = carpet;
    other->poolCarpets = {"only"};
    other->poolWood = wood;
    other->poolWoods = {"x"};
    holder->setActive(true);
    EXPECT_EQ(carpet->texture, "only");
    EXPECT_EQ(wood->texture, "x");
}

}  // namespace

TEST(BallFlight, AKickUpwardsIsCappedAndTheBallComesDownSoonerThanGravityAloneWouldBringIt) {
    struct Case {
        bool flight;
        float maxRise, maxSecondsUp;
    };
    // Without the component a 30 u/s kick climbs 46 units and takes 6 s back down.
    for (Case c : {Case{false, 50, 7}, Case{true, 6, 2.0f}}) {
        // A new world for each case, so the free and the capped kick start alike.
        cs::test::PhysicsTestWorld w;
        w.boot();
        cs::test::PhysicsShapes::ground(w.engine());
        auto ball = w.sphere("Ball", {0, 2.5f, 0}, 2.5f);
        if (c.flight) ball->addComponent<BallFlight>();
        ball->getComponent<PhysicsBody>()->setVelocity({0, 30, 0});
        float top = 0;
        double up = 0;
        // Ends when the ball is back within 0.1 of its resting height of 2.5, its radius, or after
        // 480 frames. The first 0.2 s are exempt from the height check, since the ball starts
        // below 2.6. One that never lands reaches about 8 s and fails either time limit.
        for (int i = 0; i < 60 * 8 && (up < 0.2 || ball->transform().position().y > 2.6f); ++i) {
            w.frames(1);
            top = std::max(top, ball->transform().position().y - 2.5f);
            up += 1.0 / 60;
        }
        // The lower bounds show that the kick took effect: even a capped one has to rise more than
        // 2 units.
        EXPECT_GT(top, c.flight ? 2.0f : 30.0f) << c.flight;
        EXPECT_LT(top, c.maxRise) << c.flight;
        EXPECT_LT(up, c.maxSecondsUp) << c.flight;
    }
}
