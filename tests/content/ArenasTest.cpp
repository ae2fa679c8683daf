/*
 * Plays levels in each arena and checks that they are complete, that nothing stays lost outside
 * them and that each keeps its own rules. InPlay starts a level and parks the computer cars; tests
 * then place or throw the ball or car and run frames until a condition holds or a time limit
 * passes. The EveryArena tests run once for each row of the arena table, the others pin what is
 * special to one arena: pockets in the pool hall, gaps and pass volumes in the arcade. The menu's
 * table panel is checked against the same table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/Arenas.h"
#include "game/arena/ApplyRandomTexture.h"
#include "game/arena/BallComingBackToPlayer.h"
#include "game/arena/BallPortingDetection.h"
#include "game/arena/CutOffInput.h"
#include "game/arena/PlayerScoreHandler.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RespawnPlayer.h"
#include "game/arena/RestartGameOnPlaneCollision.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/CameraFollow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Row numbers in the arena table. The gameplay scene of a row has build index row + 1, because
// scene 0 is the menu.
constexpr int kClubRoom = 0, kPoolHall = 1, kArcade = 2;
// Level numbers, counted from 0.
constexpr int kFreeKick = 0, kVersus = 1;

// A box of 64 by 104 centred on the origin and 13 high, edges excluded. The lower bound on y means
// that a ball below the table is off the pitch even when x and z are inside.
bool onPitch(Vec3 p) {
    return std::fabs(p.x) < 32 && std::fabs(p.z) < 52 && p.y > 0 && p.y < 13;
}

// A versus level in play in one environment, the computer cars parked out of the way so
// that only what the test does moves the ball.
struct InPlay {
    GameplayWorld w;
    InPlay(int environment, int level = kVersus) {
        w.playLevel(level, 0, environment);
        // A free kick level opens with its objective dialog, which has to be answered before play.
        if (level == kFreeKick)
            w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
        for (const auto& ai : w.engine().findAllWithTag("AI")) ai->setActive(false);
    }
    // Ball and car are looked up through the controller on every call, so a test gets the current
    // object even after the level has replaced one.
    GameObject& ball() { return *w.controller().currentBall; }
    GameObject& car() { return *w.controller().playerRef; }
    Vec3 ballSpawn() { return w.level().ballSpawnPoint->transform().position(); }
    Vec3 playerSpawn() { return w.level().playerSpawnPoint->transform().position(); }
    void throwBall(Vec3 at, Vec3 velocity) {
        ball().transform().setPosition(at);
        // Constraints are lifted before the velocity is set, so that a ball held in place can
        // move.
        ball().getComponent<PhysicsBody>()->setConstraints(ConstraintNone);
        ball().getComponent<PhysicsBody>()->setVelocity(velocity);
    }
    // Runs until the ball is back on the pitch and settled there, at most `seconds`.
    bool ballBack(double seconds) {
        // Being inside the box is not enough, since a ball may fall through it: at y = 3 with a
        // vertical speed of -10 it does not count as back yet.
        return w.runUntil(
            [&] {
                return onPitch(ball().transform().position()) &&
                       ball().getComponent<PhysicsBody>()->velocity().y > -1 &&
                       ball().transform().position().y < 4;
            },
            seconds);
    }
};

class EveryArena : public ::testing::TestWithParam<int> {};

TEST_P(EveryArena, HasGoalsEdgesNavigationCameraAndARandomDressing) {
    InPlay p(GetParam());
    auto& e = p.w.engine();
    int ports = 0;
    for (const auto& g : e.findAllWithTag("Ports"))
        if (g->getComponent<BallPortingDetection>()) ++ports;
    EXPECT_EQ(ports, 2);
    EXPECT_GE(e.findAllWithTag("Edges").size(), 8u);
    auto* nav = NavMeshSystem::of(e);
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->hasMesh());
    // Spots at the spawn point, near two opposite corners and in the middle must each have
    // walkable ground within 3 units, at a height within 0.6 of the table top.
    for (Vec3 spot : {p.playerSpawn(), Vec3{-25, 0, -40}, Vec3{25, 0, 40}, Vec3{0, 0, 0}}) {
        auto near = nav->nearestPoint(spot, 3);
        ASSERT_TRUE(near.has_value()) << spot.x << "," << spot.z;
        EXPECT_NEAR(near->y, 0, 0.6f);
    }
    auto follow = e.findObjectOfType<CameraFollow>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->target.get(), &p.car());

    auto dressing = e.findPath("Table")->getComponentInChildren<ApplyRandomTexture>();
    ASSERT_TRUE(dressing);
    EXPECT_GE(dressing->poolCarpets.size(), 3u);
    EXPECT_GE(dressing->poolWoods.size(), 3u);
    // The pitch and the border are drawn with the two dressed materials.
    auto pitchLook = e.findPath("Table")->getComponentInChildren<MeshRenderer>();
    bool pitchDressed = false, borderDressed = false;
    // The flags gather over all renderers, as it does not matter which object carries each
    // material, only that some object does.
    for (const auto& r : e.findObjectsOfType<MeshRenderer>()) {
        pitchDressed |= r->material == dressing->poolCarpet;
        borderDressed |= r->material == dressing->poolWood;
    }
    EXPECT_TRUE(pitchLook);
    EXPECT_TRUE(pitchDressed);
    EXPECT_TRUE(borderDressed);
    // The choice is random, so the test can only ask that the carpet's texture is one of the pool.
    EXPECT_NE(std::find(dressing->poolCarpets.begin(), dressing->poolCarpets.end(),
                        dressing->poolCarpet->texture),
              dressing->poolCarpets.end());
}

TEST_P(EveryArena, ABallOrCarFarOutsideComesBack) {
    InPlay p(GetParam());
    // Beside the table, beyond its end, far away diagonally and below it. The ball is left at rest
    // each time, so what brings it back is the arena and not its own motion.
    for (Vec3 at : {Vec3{80, 6, 0}, Vec3{0, 6, -150}, Vec3{900, 30, 900}, Vec3{0, -8, 0}}) {
        p.throwBall(at, {0, 0, 0});
        EXPECT_TRUE(p.ballBack(12)) << at.x << "," << at.y << "," << at.z;
    }
    // The car comes back too (the arcade restarts the level instead: see below).
    if (GetParam() == kArcade) return;
    // The car has to be at exactly the spawn position at the end of some frame, which a car that
    // merely drives past would hardly meet.
    for (Vec3 at : {Vec3{80, 6, 0}, Vec3{900, 30, 900}}) {
        p.car().transform().setPosition(at);
        EXPECT_TRUE(
            p.w.runUntil([&] { return p.car().transform().position() == p.playerSpawn(); }, 12))
            << at.x;
    }
}

TEST_P(EveryArena, NextRestartAndHomeKeepToTheEnvironment) {
    int scene = GetParam() + 1;
    InPlay p(GetParam());
    EXPECT_EQ(p.w.engine().activeSceneName(), content::arenas()[size_t(GetParam())].scene);
    // Scene changes are given one frame to happen, and the controller is fetched again after each,
    // because the new scene has its own.
    p.w.controller().next();
    p.w.frames(1);
    EXPECT_EQ(p.w.engine().activeSceneIndex(), scene);
    // Going on from level 1 stores 2; the restart below must leave that number alone.
    EXPECT_EQ(p.w.prefs().getInt("SelectedLevel"), kVersus + 1);
    p.w.controller().restartGame();
    p.w.frames(1);
    EXPECT_EQ(p.w.engine().activeSceneIndex(), scene);
    EXPECT_EQ(p.w.prefs().getInt("SelectedLevel"), kVersus + 1);
    p.w.controller().home();
    p.w.frames(1);
    EXPECT_EQ(p.w.engine().activeSceneIndex(), 0);
}

// The range comes from the table, so a new row is tested without a change here, and each case is
// named after its scene.
INSTANTIATE_TEST_SUITE_P(Arenas, EveryArena,
                         ::testing::Range(0, static_cast<int>(content::arenas().size())),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(content::arenas()[size_t(p.param)].scene);
                         });

// The arena table is the one list of arenas: each row is a gameplay scene, a button of the
// menu's table panel that picks it, and a picture its own file paints.
TEST(ArenaTable, EveryRowIsAMenuButtonWithItsOwnPicture) {
    GameplayWorld w;
    w.engine().boot(0);
    const auto table = content::arenas();
    // What an unknown name yields, used below to tell a painted picture from the fallback.
    const RgbaImage plain = makePicture("no-such-picture").image;
    std::set<std::string> scenes, pictures;
    for (size_t i = 0; i < table.size(); ++i) {
        const content::Arena& a = table[i];
        SCOPED_TRACE(a.scene);
        const std::string path = "Canvas/EnvironmentPanel/Environment" + std::to_string(i);
        auto b = w.engine().findPath(path);
        ASSERT_TRUE(b);
        // The table's picture is the button, its name on a plate beneath.
        EXPECT_EQ(w.engine().findPath(path + "/Plate/Label")->getComponent<TextLabel>()->text,
                  a.label);
        EXPECT_EQ(b->getComponent<Image>()->picture, a.picture);
        const auto& calls = b->getComponent<Button>()->onClick;
        ASSERT_FALSE(calls.empty());
        // Only the last call of the button is checked, so others may come before it. Its argument
        // has to be the row number, which ties the order of the buttons to the order of the table.
        EXPECT_EQ(calls.back().operation, "SelectEnvironment");
        EXPECT_EQ(calls.back().arg, OpArg{static_cast<int32_t>(i)});
        EXPECT_NE(makePicture(a.picture).image.pixels, plain.pixels) << "painted by its arena";
        EXPECT_TRUE(scenes.insert(a.scene).second) << "scene names are unique";
        EXPECT_TRUE(pictures.insert(a.picture).second) << "picture names are unique";
    }
    // No button may follow the last row: with three rows, Environment3 must not exist.
    EXPECT_FALSE(
        w.engine().findPath("Canvas/EnvironmentPanel/Environment" + std::to_string(table.size())));
}

TEST(ClubRoom, NothingLeavesTheTableInPlay) {
    InPlay p(kClubRoom);
    // A hard shot at the corner, up into the lid and along the border: the ball stays on.
    p.throwBall({20, 3, 40}, {60, 40, 50});
    // Checked on every frame, so even a short trip outside fails, and the message gives the frame.
    for (int i = 0; i < 240; ++i) {
        p.w.frames(1);
        ASSERT_TRUE(onPitch(p.ball().transform().position())) << i;
    }
}

TEST(PoolHall, ABallInAnyPocketDropsUnderTheTableAndComesBackOnTheCloth) {
    const Vec3 pockets[] = {{29.5f, 0, 49},  {-29.5f, 0, -49}, {29.5f, 0, -49},
                            {-29.5f, 0, 49}, {31.5f, 0, 0},    {-31.5f, 0, 0}};
    for (Vec3 pocket : pockets) {
        // A new world for each pocket, so the tally starts again and must read 1 after a single
        // pot.
        InPlay p(kPoolHall);
        LogCapture log;
        // Rolled slowly towards the pocket from the cloth beside it.
        Vec3 from{pocket.x * 0.8f, 2.6f, pocket.z * 0.85f};
        p.throwBall(from, Vec3{pocket.x - from.x, 0, pocket.z - from.z} * 1.5f);
        bool dropped = p.w.runUntil([&] { return p.ball().transform().position().y < -3; }, 4);
        ASSERT_TRUE(dropped) << pocket.x << "," << pocket.z;
        // A ball can bounce about in the pocket's mouth before it runs down the chute.
        bool under =
            p.w.runUntil([&] { return log.contains("UnderTable!!!", LogLevel::Normal); }, 10);
        EXPECT_TRUE(under) << pocket.x << "," << pocket.z;
        // Back on the cloth is checked before the position is read, as the ball is under the table
        // until it is lifted.
        ASSERT_TRUE(p.ballBack(10)) << pocket.x << "," << pocket.z;
        Vec3 back = p.ball().transform().position();
        EXPECT_NE(back.x, p.ballSpawn().x) << "lifted where it was, not sent to the spot";
        EXPECT_EQ(p.w.engine().findObjectOfType<PlayerScoreHandler>()->GetScore(), 1)
            << "the hall's tally counts the pot once";
    }
}

TEST(PoolHall, ABallOverTheCushionIsPutBackOnItsSpot) {
    InPlay p(kPoolHall);
    // Thrown from inside the cushion, up and outwards, to clear it. The limit of 36 in x lies
    // beyond the 32 that still counts as the pitch.
    p.throwBall({27, 3, 20}, {14, 16, 0});
    bool out = p.w.runUntil([&] { return p.ball().transform().position().x > 36; }, 3);
    ASSERT_TRUE(out);
    // Put on its spot still moving as it was, so it is seen there for a moment only.
    bool spot = p.w.runUntil(
        [&] { return distance(p.ball().transform().position(), p.ballSpawn()) < 2; }, 6);
    EXPECT_TRUE(spot);
}

TEST(PoolHall, ACarInAPocketIsPutBackOnItsSpawnPoint) {
    InPlay p(kPoolHall);
    // Half a unit in x from the corner pocket at 29.5, 49, so the car falls in without being
    // driven.
    p.car().transform().setPosition({30, 1.2f, 49});
    bool back = p.w.runUntil([&] { return p.car().transform().position() == p.playerSpawn(); }, 4);
    EXPECT_TRUE(back);
}

TEST(Arcade, ABallThroughAGapLandsOnTheFloorAndIsPutBackOnItsSpot) {
    InPlay p(kArcade);
    // Shot sideways at the height of z = 26, where the side has a gap. Falling below -20 shows
    // that the ball left the table and did not just drop into a hollow.
    p.throwBall({28, 2.6f, 26}, {30, 0, 0});
    bool fell = p.w.runUntil([&] { return p.ball().transform().position().y < -20; }, 4);
    ASSERT_TRUE(fell);
    bool spot = p.w.runUntil(
        [&] { return distance(p.ball().transform().position(), p.ballSpawn()) < 1.0f; }, 4);
    EXPECT_TRUE(spot);
}

TEST(Arcade, ThePlayersCarDrivenOffAGapRestartsTheLevel) {
    InPlay p(kArcade);
    // Held from before the restart, this reference turns false once the old controller is gone.
    // Asking the world again would give the new one and could not show the change.
    auto before = p.w.controller().self<GameplayScript_Handler>();
    p.car().transform().setPosition({30, 1.2f, -26});
    // Turned by 90 degrees to face along x, the way it is then sent through the gap.
    p.car().transform().setRotation(Quat::euler(0, 90, 0));
    p.car().getComponent<PhysicsBody>()->setVelocity({20, 0, 0});
    bool restarted = p.w.runUntil([&] { return !before; }, 6);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(p.w.engine().activeSceneIndex(), 3);
}

TEST(Arcade, FreeKickLevelsCarryTheTwoPassVolumesAndVersusLevelsDoNot) {
    // Whether a level is a free kick is read from the level itself, so the test does not depend on
    // the order of the levels.
    for (int level = 0; level < 6; ++level) {
        GameplayWorld w;
        w.playLevel(level, 0, kArcade);
        ASSERT_TRUE(w.controller().currentLevelModel);
        bool freeKick = w.level().freeKickMode;
        EXPECT_EQ(static_cast<bool>(w.engine().findObjectOfType<CutOffInput>()), freeKick) << level;
        EXPECT_EQ(static_cast<bool>(w.engine().findObjectOfType<BallComingBackToPlayer>()),
                  freeKick)
            << level;
    }
    // The shared level templates stay without them.
    GameplayWorld w;
    w.playLevel(kFreeKick, 0, kClubRoom);
    ASSERT_TRUE(w.controller().currentLevelModel);
    EXPECT_FALSE(w.engine().findObjectOfType<CutOffInput>());
}

TEST(Arcade, TheBallBackOverHalfwayTwiceEndsTheFreeKick) {
    InPlay p(kArcade, kFreeKick);
    auto line = p.w.engine().findObjectOfType<CutOffInput>();
    ASSERT_TRUE(line);
    // Back over the line into the player's half, then forward over it again.
    p.throwBall({10, 2.6f, 6}, {0, 0, -25});
    // From z = 6 at 25 units a second the ball needs about a quarter of a second to reach halfway.
    // This first pass only sets the flag.
    ASSERT_TRUE(p.w.runUntil([&] { return line->hasPassedThrough; }, 2));
    p.w.frames(30);
    // Moves the car away from the ball's lane at x = 10, so that it cannot stop the second throw.
    p.car().transform().setPosition({20, 1.2f, -20});
    p.throwBall({10, 2.6f, -6}, {0, 0, 25});
    ASSERT_TRUE(p.w.runUntil([&] { return p.w.controller().relocatingPlayer; }, 2));
    // The second pass clears the flag again, ready for the next attempt.
    EXPECT_FALSE(line->hasPassedThrough);
    bool home = p.w.runUntil([&] { return !p.w.controller().relocatingPlayer; }, 4);
    EXPECT_TRUE(home);
    // The ball, too, has to be back on its spot by the time the relocation ends.
    EXPECT_LT(distance(p.ball().transform().position(), p.ballSpawn()), 0.5f);
}

TEST(Arcade, TheBallBackInTheOwnGoalAreaTwiceEndsTheFreeKickOnce) {
    InPlay p(kArcade, kFreeKick);
    auto area = p.w.engine().findObjectOfType<BallComingBackToPlayer>();
    ASSERT_TRUE(area);
    auto line = p.w.engine().findObjectOfType<CutOffInput>();
    for (int pass = 0; pass < 2; ++pass) {
        // Clears any halfway crossing, so that only the goal area can end the free kick in this
        // test.
        line->hasPassedThrough = false;
        p.throwBall({0, 2.6f, -36}, {0, 0, -20});
        p.w.frames(40);
        if (pass == 0) {
            EXPECT_TRUE(area->hasPassed);
        }
        // Takes the ball out towards the middle again and lets it rest, so the next throw is a new
        // entry. The first pass only marks the area, the second ends the attempt.
        p.throwBall({0, 2.6f, -30}, {0, 0, 0});
        p.w.frames(5);
        p.car().transform().setPosition({20, 1.2f, -20});
    }
    // The area is switched off once it has fired, which keeps a further pass from ending the same
    // attempt again.
    EXPECT_FALSE(area->gameObject().activeSelf());
    EXPECT_TRUE(p.w.controller().relocatingPlayer);
}

}  // namespace
