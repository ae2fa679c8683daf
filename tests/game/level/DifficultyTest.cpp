/*
 * Follows the difficulty numbers from a table row to the cars that play with them. Teams builds a
 * bare level model, on which CheckAIStats writes a row into the opposing templates and
 * SpawnNPCPlayers then makes cars from a template. The table tests go further: one hands made-up
 * values to the level templates, plays real levels and reads each skill back from the cars or the
 * coach, and another compares neighbouring rows of the real table. Order matters, since a value
 * has to be in the template before a car is made from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/Difficulty.h"
#include "content/GameplayTemplates.h"
#include "game/level/AICoach.h"
#include "game/level/BallStriker.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/vehicle/VehicleAIController.h"
#include "tests/support/GameplayWorld.h"
#include "tests/support/TestWorld.h"

using namespace cs;
using cs::test::TestWorld;

namespace {

// A level model with three opposing templates and spawn points, without an arena.
struct Teams : ::testing::Test {
    // The seed is a parameter so that the draw test can build many worlds; fixtures made by the
    // test framework get 1.
    explicit Teams(uint64_t seed = 1) : world(nullptr, EngineOptions{60, seed, true}) {}
    TestWorld world;
    Ref<LevelModel_Handler> lm;

    // Kept apart from SetUp so that a fixture made by hand can call it too.
    void build() {
        Engine& e = world.engine();
        world.boot();
        auto root = e.createObject("Level");
        lm = root->addComponent<LevelModel_Handler>();
        lm->difficulty = content::difficultyTable();
        for (int i = 0; i < 3; ++i) {
            auto t = e.createTemplate("Npc" + std::to_string(i));
            t->addComponent<VehicleAIController>();
            lm->AllNPC.push_back(t);
        }
        // These are pointers to the model's own fields, so the assignment through p fills in the
        // spawn points.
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
    // The order of the cases counts: the last one leaves a speed of 130 on the templates, which
    // the final check of this test expects to find untouched.
    for (Case c : {Case{0, 500, 80, 100}, Case{1, 700, 100, 120}, Case{2, 900, 130, 150}}) {
        EXPECT_EQ(lm->CheckAIStats(c.index), c.index);
        EXPECT_EQ(lm->levelReward, c.reward);
        for (auto& t : lm->AllNPC) {
            EXPECT_EQ(t->getComponent<VehicleAIController>()->maxSpeed, c.speed);
            EXPECT_EQ(t->getComponent<VehicleAIController>()->detectorRadius, c.radius);
        }
    }
    // Cleared first, because the 900 from the last case would otherwise still be there and hide
    // whether index 3 wrote anything.
    lm->levelReward = 0;
    EXPECT_EQ(lm->CheckAIStats(3), 3);
    EXPECT_EQ(lm->levelReward, 0) << "other indices change nothing";
    EXPECT_EQ(lm->AllNPC[0]->getComponent<VehicleAIController>()->maxSpeed, 130);
}

TEST_F(Teams, OpposingCarsAreCopiesOfOneTemplateWithTheTemplatesValues) {
    // Comes before the spawn because the cars are copies: row 1 puts 100 on the templates, and the
    // first car has to show that same speed.
    lm->CheckAIStats(1);
    lm->startSequence(lm->SpawnNPCPlayers());
    // Spawning is a sequence that runs over game time, and the third car has to exist by 2.05 s.
    world.seconds(2.05);
    ASSERT_TRUE(lm->NPCFriendlyCar3);
    std::string name = lm->NPCFriendlyCar1->name();
    EXPECT_EQ(lm->NPCFriendlyCar2->name(), name);
    EXPECT_EQ(lm->NPCFriendlyCar3->name(), name);
    EXPECT_EQ(lm->NPCFriendlyCar1->getComponent<VehicleAIController>()->maxSpeed, 100);
    EXPECT_EQ(lm->AllVantorAICars.size(), 3u);
}

TEST(TeamDraw, TemplateZeroComesUpOneTimeInNine) {
    // At one in nine, 270 draws give 30 on average, and the tolerance accepts 15 to 45. The seeds
    // are the fixed numbers 1 to 270, so a repeated run builds the same worlds.
    int zero = 0, trials = 270;
    for (int seed = 1; seed <= trials; ++seed) {
        // A fixture created by hand needs a body for the pure virtual TestBody. The framework does
        // not call SetUp on it either, hence the explicit build below.
        struct Seeded : Teams {
            explicit Seeded(uint64_t s) : Teams(s) {}
            void TestBody() override {}
        } t(static_cast<uint64_t>(seed));
        t.build();
        t.lm->startSequence(t.lm->SpawnNPCPlayers());
        t.world.seconds(2.05);
        zero += t.lm->NPCFriendlyCar1->name() == "Npc0";
    }
    EXPECT_NEAR(zero, trials / 9.0, 15);
}

}  // namespace

namespace {

// Each skill of a side, and where a computer car in play shows it.
struct SkillColumn {
    const char* name;
    // As a pointer to member, one column picks the same field out of any row, for friends and
    // opponents alike.
    float TeamSkill::*field;
    // Takes the coach as well as the car, because positioning is read from the coach.
    std::function<float(GameObject& car, const AICoach& coach)> reached;
};
const std::vector<SkillColumn>& skillColumns() {
    static const std::vector<SkillColumn> columns = {
        {"maxSpeed", &TeamSkill::maxSpeed,
         [](GameObject& car, const AICoach&) {
             return car.getComponent<VehicleAIController>()->maxSpeed;
         }},
        // The detector is sized when the car starts: the stat must be there by then.
        {"detectorRadius", &TeamSkill::detectorRadius,
         [](GameObject& car, const AICoach&) {
             // Multiplied back into the table's unit, so the result compares directly with the
             // row's detectorRadius.
             return car.getComponent<VehicleAIController>()->detectorRange() *
                    VehicleAIController::kDetectorRadiusPerUnit;
         }},
        {"reactionTime", &TeamSkill::reactionTime,
         [](GameObject& car, const AICoach&) {
             return car.getComponent<VehicleAIController>()->reactionTime;
         }},
        {"anticipation", &TeamSkill::anticipation,
         [](GameObject& car, const AICoach&) {
             return car.getComponent<VehicleAIController>()->anticipation;
         }},
        {"aim", &TeamSkill::aim,
         [](GameObject& car, const AICoach&) { return car.getComponent<BallStriker>()->aim; }},
        {"power", &TeamSkill::power,
         [](GameObject& car, const AICoach&) { return car.getComponent<BallStriker>()->power; }},
        // The coach keeps a side at its posts; it reads the side's discipline itself.
        {"positioning", &TeamSkill::positioning,
         [](GameObject& car, const AICoach& coach) {
             return car.getComponent<VehicleAIController>()->friendly ? coach.friends.positioning
                                                                      : coach.opponents.positioning;
         }},
    };
    return columns;
}

}  // namespace

TEST(DifficultyTable, EverySkillOfALevelsRowReachesTheComputerCarsInPlay) {
    // Every field of every row a distinct value: a field handed on wrongly, or not at all,
    // shows as another value.
    std::vector<DifficultyRow> table(content::difficultyTable().begin(),
                                     content::difficultyTable().end());
    for (size_t level = 0; level < table.size(); ++level) {
        table[level].levelReward = 1000 + static_cast<int>(level);
        size_t c = 0;
        for (const auto& column : skillColumns()) {
            // Columns count from 0 within a level: anticipation, column 3, of level 2 starts at
            // 203 and becomes 223 for friends and 253 for opponents. With seven columns the
            // offsets run from 20 to 26 and from 50 to 56, so the two sides never share a value.
            float distinct = static_cast<float>(level * 100 + c++);
            table[level].friends.*column.field = distinct + 20;
            table[level].opponents.*column.field = distinct + 50;
        }
    }
    for (int level : {1, 2, 4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        cs::test::GameplayWorld w;
        // The altered table goes in before playLevel, so that the level in play is built from
        // these values.
        content::levelTemplates(w.engine(), table);
        w.playLevel(level);
        const DifficultyRow& row = table[static_cast<size_t>(level)];
        LevelModel_Handler& lm = w.level();
        if (row.sharedOpponents) {
            EXPECT_EQ(lm.levelReward, row.levelReward);
        }
        auto coach = lm.gameObject().getComponent<AICoach>();
        ASSERT_TRUE(coach);
        // The loop below checks whichever cars it finds, so a car that never spawned would go
        // unnoticed without this count.
        ASSERT_EQ(lm.AllVantorAICars.size(), 5u);
        for (auto& vc : lm.AllVantorAICars) {
            GameObject& car = vc->gameObject();
            bool friendly = car.getComponent<VehicleAIController>()->friendly;
            // The car's own side decides which half of the row it is held against, so a team-mate
            // given an opponent's value fails by 30.
            const TeamSkill& side = friendly ? row.friends : row.opponents;
            for (const auto& column : skillColumns()) {
                EXPECT_FLOAT_EQ(column.reached(car, *coach), side.*column.field)
                    << column.name << (friendly ? " of a team-mate" : " of an opponent");
            }
        }
    }
}

TEST(DifficultyTable, NoOpposingSkillFallsFromOneLevelToTheNext) {
    auto table = content::difficultyTable();
    // Starts at 1 because each row is compared with the one before it. Equal values pass.
    for (size_t level = 1; level < table.size(); ++level) {
        const TeamSkill& was = table[level - 1].opponents;
        const TeamSkill& is = table[level].opponents;
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(is.maxSpeed, was.maxSpeed);
        EXPECT_GE(is.detectorRadius, was.detectorRadius);
        EXPECT_LE(is.reactionTime, was.reactionTime) << "a quicker look is the better one";
        EXPECT_GE(is.anticipation, was.anticipation);
        EXPECT_GE(is.aim, was.aim);
        EXPECT_GE(is.power, was.power);
        EXPECT_GE(is.positioning, was.positioning);
    }
}
