/*
 * Plays real game scenes against saved preferences that are cut short, refused or damaged, and
 * checks what the player ends up with. The SavedTogether cases work on a SQLite store in a
 * temporary directory. A forked child plays one unit and ends by signal or exit code, then the
 * parent reopens the directory and asks the unit's probe which keys arrived. The HostileSavedData
 * cases plant odd values in the world's own preferences, run the scene that reads them, and look
 * at the resulting state and the logged errors.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "game/frontend/DailyRewardHandler.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "game/frontend/StoreScriptHandler.h"
#include "platform/core/Log.h"
#include "platform/store/SqlitePrefsStore.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

namespace fs = std::filesystem;

// A change the game saves as several keys, played in a child process that is killed the moment
// the store is about to write `killAt`.
struct Unit {
    const char* name;
    // Compared with the exact key handed to beforeWrite. If the change never writes this key once
    // armed, the child exits with 3 and the parent's signal assertion fails.
    const char* killAt;
    // Saved before the child starts.
    std::function<void(PrefsStore&)> seed;
    // Plays up to the change; the store's writes are armed to kill from `arm` on.
    std::function<void(GameplayWorld&, const std::function<void()>& arm)> play;
    // Whether the first and the last key of the change reached the disk.
    std::function<std::pair<bool, bool>(PrefsStore&)> saved;
};

class SavedTogether : public ::testing::Test {
protected:
    SavedTogether() {
        // The process id and the test name keep test processes that run side by side out of one
        // another's database.
        dir_ = fs::temp_directory_path() /
               ("carsoccer-together-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    ~SavedTogether() override {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Plays the unit in a child; returns its wait status.
    int playInChild(const Unit& unit, bool kill) {
        fs::remove_all(dir_);
        // The opened store is a temporary, released at the end of this statement. It has to be
        // gone before the fork, because an SQLite connection must not be carried into a child
        // process.
        unit.seed(*SqlitePrefsStore::open(dir_));
        const pid_t child = fork();
        if (child == 0) {
            // Shared by reference between the write hook and the arm callback, so writes made
            // while the scenes boot go through and the kill waits for the change itself.
            bool armed = false;
            SqlitePrefsStore::Faults faults;
            faults.beforeWrite = [&](std::string_view key) {
                // SIGKILL cannot be caught, so no destructor, rollback or flush runs in the child
                // after this point.
                if (kill && armed && key == unit.killAt) ::kill(getpid(), SIGKILL);
                return true;
            };
            try {
                auto store = SqlitePrefsStore::open(dir_, faults);
                GameplayWorld w(1, 60, {}, store.get());
                unit.play(w, [&] { armed = true; });
                w.frames(1);  // the end of the frame commits
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", unit.name, e.what());
                // _exit skips exit handlers and stdio buffers inherited from the parent, so the
                // child neither runs the test program's shutdown nor prints pending output twice.
                // The world and the store were already destroyed when the try block was left.
                _exit(4);
            }
            _exit(kill ? 3 : 0);  // with kill set, the write was never reached
        }
        int status = 0;
        // Blocks until the child is gone, so the caller reopens the database with no other process
        // using it.
        waitpid(child, &status, 0);
        return status;
    }

    fs::path dir_;
};

// The balance of 5000 is the baseline for the probes: 4500 after the purchase, above 5000 after a
// reward.
void seedRich(PrefsStore& p) {
    p.setInt("FirstTimeComing_1", 1);
    p.setInt("TotalCoinsEarned", 5000);
}

// In each row killAt is the key tested by the second half of the probe's pair. A new row needs the
// same order, or a half-saved change could look like an untouched one.
const Unit kUnits[] = {
    {"a car bought in the garage", "UnlockedPlayer2", seedRich,
     [](GameplayWorld& w, const std::function<void()>& arm) {
         w.engine().boot(0);
         w.seconds(2.1);
         auto& garage = *SelectionStoreHandler::ssh;
         garage.leftRightState(true);
         garage.leftRightState(true);
         arm();
         garage.buyProduct();
     },
     [](PrefsStore& p) {
         return std::pair{p.getInt("TotalCoinsEarned") == 4500, p.getInt("UnlockedPlayer2") == 1};
     }},
    {"a won level's unlock and reward", "TotalCoinsEarned", seedRich,
     [](GameplayWorld& w, const std::function<void()>& arm) {
         w.bootLevelFromMenu(0);
         w.controller().loadingScreenDisplayTime = 0;
         w.seconds(3.1);
         // The game's time scale is 0 while this dialog is up, so the level clock could not run
         // out until it is dismissed.
         if (w.controller().objDialoug->activeSelf())
             w.engine()
                 .findPath("Canvas/ObjectiveDialog/OkButton")
                 ->getComponent<Button>()
                 ->press();
         w.controller().playerScore = 1;
         w.controller().time = 0.6f;
         arm();
         w.runUntil([&] { return w.controller().completeScreen->activeSelf(); }, 3);
     },
     [](PrefsStore& p) {
         return std::pair{p.getInt("TotalLevelsUnlocked") == 1,
                          p.getInt("TotalCoinsEarned") > 5000};
     }},
    {"a daily prize", "TotalCoinsEarned", seedRich,
     [](GameplayWorld& w, const std::function<void()>& arm) {
         // Pins the calendar day so that the claim does not depend on the machine's clock. This
         // runs in the child, so the parent's copy is unaffected.
         DailyRewardPanel::today() = [] { return int64_t{20000}; };
         w.engine().boot(0);
         w.seconds(2.1);
         arm();
         w.engine().findObjectOfType<DailyRewardHandler>(true)->Claim();
     },
     [](PrefsStore& p) {
         return std::pair{p.holds(DailyRewardPanel::kLastDayKey),
                          p.getInt("TotalCoinsEarned") > 5000};
     }},
};

TEST_F(SavedTogether, AKillMidwayKeepsAllOrNoneOfAChange) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser or node has no fork() to kill a player with";
#endif
    for (const Unit& unit : kUnits) {
        SCOPED_TRACE(unit.name);
        const int status = playInChild(unit, true);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        auto [first, last] = unit.saved(*SqlitePrefsStore::open(dir_));
        EXPECT_EQ(first, last) << "half a change survived";
        EXPECT_FALSE(last) << "killed before the commit ended";

        // The same unit without a kill shows that the probe can turn true at all; otherwise the
        // "nothing saved" result above would prove little.
        ASSERT_EQ(playInChild(unit, false), 0);
        std::tie(first, last) = unit.saved(*SqlitePrefsStore::open(dir_));
        EXPECT_TRUE(first && last) << "without a kill the whole change is saved";
    }
}

TEST_F(SavedTogether, ADiskThatRefusesWritesStillPlaysTheLevelTapped) {
    {
        auto seed = SqlitePrefsStore::open(dir_);
        seed->setInt("SelectedLevel", 1);
        seed->setInt("FirstTimeComing_1", 1);
    }
    SqlitePrefsStore::Faults faults;
    // With false returned for each key no choice reaches the disk. The disk still says level 1, so
    // finding level 4 after the scene change means the value came from memory.
    faults.beforeWrite = [](std::string_view) { return false; };
    auto store = SqlitePrefsStore::open(dir_, faults);
    GameplayWorld w(1, 60, {}, store.get());
    w.engine().boot(0);
    w.seconds(2.1);
    auto& menu = *MainMenuScriptHandler::mmsh;
    menu.inputF->setText("Owls");
    menu.selectLevel(4);
    w.frames(1);
    w.engine().loadScene(1);
    w.frames(2);
    EXPECT_EQ(w.controller().selectedLevel, 4);
    EXPECT_EQ(w.controller().team_name->text, "Owls");
}

TEST(HostileSavedData, ADamagedFirstVisitFlagSaysSoOnceAndKeepsTheBalance) {
    for (PrefValue damaged : {PrefValue{std::string("yes")}, PrefValue{1.0f}}) {
        GameplayWorld w;
        w.prefs().set("FirstTimeComing_1", damaged);
        w.prefs().setInt("TotalCoinsEarned", 5000);
        LogCapture log;
        w.engine().boot(0);
        w.seconds(2.1);
        w.engine().loadScene(0);  // a second visit reads the flag again
        w.seconds(2.1);
        EXPECT_EQ(w.prefs().getInt("TotalCoinsEarned"), 5000);
        int lines = 0;
        for (const auto& line : log.from(Subsystem::Store))
            lines += line.level == LogLevel::Error &&
                     line.text.find("'FirstTimeComing_1'") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
}

TEST(HostileSavedData, ADamagedDailyClaimDaySaysSoOnceAndStartsTheWeekAgain) {
    DailyRewardPanel::today() = [] { return int64_t{20000}; };
    GameplayWorld w;
    w.prefs().setString(DailyRewardPanel::kLastDayKey, "yesterday");
    w.prefs().setInt(DailyRewardPanel::kDayKey, 3);
    LogCapture log;
    w.engine().boot(0);
    w.seconds(2.1);
    auto& panel = *w.engine().findObjectOfType<DailyRewardHandler>(true);
    EXPECT_TRUE(panel.canClaimToday());
    EXPECT_EQ(panel.nextDay(), 1);
    // Claim returns the day it paid, or 0 when nothing is due. The second call gives 0 because the
    // first replaced the unreadable text with a valid day.
    EXPECT_EQ(panel.Claim(), 1);
    EXPECT_EQ(panel.Claim(), 0) << "the claim mended the key";
    int lines = 0;
    for (const auto& line : log.from(Subsystem::Store))
        lines += line.level == LogLevel::Error &&
                 line.text.find(DailyRewardPanel::kLastDayKey) != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(HostileSavedData, AHugeSavedTeamNameIsCutToWhatCanBeTyped) {
    GameplayWorld w;
    // Grown to 1,048,576 bytes below. The accented letter takes two bytes in UTF-8, so the
    // expected 16 characters (6 plus ten x) are 17 bytes: the cut counts characters.
    std::string name = "\u00c9quipe";
    while (name.size() < (1u << 20)) name += "x";
    w.prefs().setString("team_name", name);
    w.playLevel(0);
    EXPECT_EQ(w.controller().team_name->text, "\u00c9quipexxxxxxxxxx");
}

}  // namespace
