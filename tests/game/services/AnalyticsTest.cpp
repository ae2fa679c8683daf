/*
 * Follows level progress events from the game to the analytics SDK through a wrapper object
 * created on first use. An event may be sent before the wrapper's start hook has initialised the
 * SDK, and it must still be stored afterwards. The tests also hold the wrapper to a single
 * instance and match level outcomes to the events they send.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/services/GAScript.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Sdks.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Flattens each progression event to its status and name, such as "start Level Start", in stored
// order. Comparing whole lists then also catches extra events.
std::vector<std::string> progression(GameplayWorld& w) {
    std::vector<std::string> out;
    for (const auto& e : w.sdks().storedEvents())
        if (e.channel == "progression") out.push_back(e.status + " " + e.name);
    return out;
}

TEST(Analytics, TheFirstLevelLaunchMakesTheWrapperAndItsEventWaitsForTheSdk) {
    GameplayWorld w;
    w.engine().boot(0);
    w.frames(1);
    EXPECT_FALSE(w.engine().findPath("GAScript"));
    MainMenuScriptHandler::mmsh->SelectEnvironment(0);
    auto made = w.engine().findPath("GAScript");
    ASSERT_TRUE(made) << "the first Instance access made it";
    EXPECT_TRUE(GAScript::instance);
    EXPECT_FALSE(Sdks::current().analytics->initialized())
        << "the event reached the SDK before the new component's start hook";
    w.frames(2);  // the scene load, then the start hook
    EXPECT_TRUE(Sdks::current().analytics->initialized());
    EXPECT_EQ(progression(w), std::vector<std::string>{"start Level Start"});
    EXPECT_TRUE(w.engine().findPath("GAScript")) << "it survives the scene load";
}

TEST(Analytics, ASecondWrapperRemovesItselfAndInstanceStaysTheFirst) {
    GameplayWorld w;
    w.engine().boot(0);
    auto first = GAScript::Instance();
    auto second = w.engine().createObject("Another")->addComponent<GAScript>();
    // The duplicate is gone after one frame, which empties this reference while the shared
    // instance stays put.
    w.frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GAScript::Instance(), first);
}

TEST(Analytics, WinningAndLosingSendTheirEventsAndADrawSendsNone) {
    struct Case {
        // A pointer to member lets one loop trigger all the outcomes.
        void (GameplayScript_Handler::*outcome)();
        std::vector<std::string> sent;
    };
    for (const Case& c :
         {Case{&GameplayScript_Handler::levelCompleteDialoug, {"complete Level Complete"}},
          Case{&GameplayScript_Handler::levelFailedDialoug, {"fail Level Fail"}},
          Case{&GameplayScript_Handler::levelDrawDialoug, {}}}) {
        // Stored events add up within a world, so a shared one would carry the win into the later
        // rows.
        GameplayWorld w;
        w.bootLevelFromMenu(0);
        w.frames(1);
        (w.controller().*c.outcome)();
        w.frames(1);
        EXPECT_EQ(progression(w), c.sent);
    }
}

}  // namespace
