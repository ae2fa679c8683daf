/*
 * Checks that a difficulty index becomes a level reward plus speed and radius values written onto
 * the car templates, and that cars spawned afterwards carry those values. The fixture wires a
 * level model to three templates and three spawn points. Tests then set a difficulty or run the
 * spawn sequence and read the results off the model. World time has to be advanced by hand,
 * because the sequence places its cars over time.
 */
#include <gtest/gtest.h>

#include "game/level/LevelModel_Handler.h"
#include "platform/vehicle/VehicleAIController.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

// A level model with three opposing templates and spawn points, without an arena.
struct Teams : ::testing::Test {
    explicit Teams(uint64_t seed = 1) : world(nullptr, EngineOptions{60, seed, true}) {}
    TestWorld world;
    Ref<LevelModel_Handler> lm;

    // Kept apart from SetUp so that a fixture made by hand, outside the test runner, can be built
    // too.
    void build() {
        Engine& e = world.engine();
        world.boot();
        auto root = e.createObject("Level");
        lm = root->addComponent<LevelModel_Handler>();
        for (int i = 0; i < 3; ++i) {
            auto t = e.createTemplate("Npc" + std::to_string(i));
            t->addComponent<VehicleAIController>();
            lm->AllNPC.push_back(t);
        }
        for (auto* p : {&lm->EnemyCar1, &lm->EnemyCar2, &lm->EnemyCar3})
            *p = e.createObject("Spawn", root.get());
    }
    void SetUp() override { build(); }
};

TEST_F(Teams, DifficultyRowsSetRewardSpeedAndRadiusOfTheTemplates) {
    struct Case {
        int index, reward;
        float speed, radius;
    };
    for (Case c : {Case{0, 500, 80, 100}, Case{1, 700, 100, 120}, Case{2, 900, 130, 150}}) {
        EXPECT_EQ(lm->CheckAIStats(c.index), c.index);
        EXPECT_EQ(lm->levelReward, c.reward);
        for (auto& t : lm->AllNPC) {
            EXPECT_EQ(t->getComponent<VehicleAIController>()->maxSpeed, c.speed);
            EXPECT_EQ(t->getComponent<VehicleAIController>()->detectorRadius, c.radius);
        }
    }
    // Clears the 900 left by index 2, so an untouched reward shows as 0. The speed checked below
    // is still 130, the value from that same last row.
    lm->levelReward = 0;
    EXPECT_EQ(lm->CheckAIStats(3), 3);
    EXPECT_EQ(lm->levelReward, 0) << "other indices change nothing";
    EXPECT_EQ(lm->AllNPC[0]->getComponent<VehicleAIController>()->maxSpeed, 130);
}

TEST_F(Teams, OpposingCarsAreCopiesOfOneTemplateWithTheTemplatesValues) {
    // Must come before the spawn: the values go onto the templates and the cars are copies, so row
    // 1's speed of 100 reaches them that way.
    lm->CheckAIStats(1);
    lm->startSequence(lm->SpawnNPCPlayers());
    world.seconds(2.05);
    ASSERT_TRUE(lm->NPCFriendlyCar3);
    std::string name = lm->NPCFriendlyCar1->name();
    EXPECT_EQ(lm->NPCFriendlyCar2->name(), name);
    EXPECT_EQ(lm->NPCFriendlyCar3->name(), name);
    EXPECT_EQ(lm->NPCFriendlyCar1->getComponent<VehicleAIController>()->maxSpeed, 100);
    EXPECT_EQ(lm->AllVantorAICars.size(), 3u);
}

TEST(TeamDraw, TemplateZeroComesUpOneTimeInNine) {
    int zero = 0, trials = 270;
    for (int seed = 1; seed <= trials; ++seed) {
        // The runner never sees this object, so it needs its own TestBody to be instantiable, and
        // build is called directly because SetUp will not run.
        struct Seeded : Teams {
            explicit Seeded(uint64_t s) : Teams(s) {}
            void TestBody() override {}
        } t(static_cast<uint64_t>(seed));
        t.build();
        t.lm->startSequence(t.lm->SpawnNPCPlayers());
        t.world.seconds(2.05);
        zero += t.lm->NPCFriendlyCar1->name() == "Npc0";
    }
    // 270 / 9 is 30, so counts from 15 to 45 pass. An even draw over three templates would give
    // about 90 and fail.
    EXPECT_NEAR(zero, trials / 9.0, 15);
}

}  // namespace
