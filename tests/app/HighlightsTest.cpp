/*
 * Plays whole matches with the autopilot and checks the goal clips cut from them. A GoalWatch is
 * fed the recorder's current recording after each engine step; that recording and the goals found
 * then drive a HighlightReel. One test stops at the first clip's held end frame in each of three
 * scenes, the other plays the reel out and resumes the match, comparing physics hash, dialogs and
 * saved keys with those from before. The controller is reached through the static
 * GameplayScript_Handler::gsh, so the first session ends before a reel or resumed session starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/HighlightReel.h"
#include "game/arena/BallPortingDetection.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputRecorder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/Renderer.h"

using namespace cs;

namespace {

struct Match {
    std::optional<InputRecording> recording;
    std::vector<GoalMoment> goals;
};

// A versus match of the autopilot in `scene`, up to its first goal and a little beyond; the
// first of a few seeds in which a goal falls within the 47 seconds.
Match matchWithAGoal(int scene) {
    // Each seed gets its own prefs and session, so a match without a goal leaves nothing behind
    // for the next try.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        MemoryPrefsStore prefs;
        prefs.setInt("TC_Consent", 1);
        prefs.setInt("SelectedLevel", 1);
        GameSession session(EngineOptions{60, seed, true}, prefs);
        Engine& e = session.engine();
        e.setNetworkOverride(false);
        session.autopilot().setEnabled(true);
        e.boot(scene);
        GoalWatch watch;
        for (int f = 0; f < 47 * 60 && watch.goals().empty(); ++f) {
            e.step();
            watch.afterFrame(session.recorder().current());
        }
        if (watch.goals().empty()) continue;
        // The watch is not fed these 30 extra frames: they lengthen the recording, while the goal
        // list stays as the loop left it.
        e.runFrames(30);
        return {*session.recorder().current(), watch.goals()};
    }
    // With no goal in six seeds the recording stays unset, which the caller must test before
    // dereferencing it.
    return {};
}

// The parameter is the build index of a gameplay scene.
class Highlights : public ::testing::TestWithParam<int> {};

TEST_P(Highlights, TheBroadcastCameraFramesTheBallEnteringTheGoal) {
    const int scene = GetParam();
    Match m = matchWithAGoal(scene);
    ASSERT_TRUE(m.recording) << "the autopilot scored in none of its matches in scene " << scene;
    HighlightReel reel(*m.recording, m.goals);
    // Counts the 1/60 second advances until the reel holds. With a slow factor of 3 the clip takes
    // 180 + 180 = 360 of them, give or take 6.
    int shown = 0;
    while (!reel.holding() && reel.advance(1.0 / 60)) shown++;
    ASSERT_TRUE(reel.holding());
    // Four seconds, the last one three times slower.
    EXPECT_NEAR(shown, 3 * 60 + 60 * HighlightReel::kSlowFactor, 6);

    Engine& e = reel.engine();
    auto& game = GameplayScript_Handler::gsh;
    ASSERT_TRUE(game && game->currentBall);
    const Vec3 ball = game->currentBall->transform().position();
    Ref<BallPortingDetection> goal;
    // Starts above any distance in the arena, so the first goal found replaces it and the nearer
    // one wins.
    float nearest = 1e9f;
    for (const auto& g : e.findObjectsOfType<BallPortingDetection>()) {
        Vec3 d = g->transform().position() - ball;
        if (d.length() < nearest) nearest = d.length(), goal = g;
    }
    ASSERT_TRUE(goal);
    EXPECT_LT(nearest, 12) << "the clip stops as the ball goes in";
    EXPECT_EQ(game->playerScore + game->npcScore, 0) << "the goal has not counted yet";

    const int w = 640, h = 360;
    drawFrom(e, reel.cameraPosition(), reel.cameraRotation(), [&] {
        // Ball and goal must both project at least 5% inside each edge: x between 32 and 608, y
        // between 18 and 342.
        for (Vec3 p : {ball, goal->transform().position()}) {
            float x = 0, y = 0;
            // A failed assertion leaves only the lambda, so the picture is then not written.
            ASSERT_TRUE(Renderer::project(e, p, w, h, x, y)) << "behind the camera";
            EXPECT_GT(x, 0.05f * w);
            EXPECT_LT(x, 0.95f * w);
            EXPECT_GT(y, 0.05f * h);
            EXPECT_LT(y, 0.95f * h);
        }
        OffscreenRenderer shots;
        std::string error;
        const std::string file = "highlights-scene" + std::to_string(scene) + ".png";
        EXPECT_TRUE(shots.screenshot(e, file, w, h, error)) << error;
    });
}

// The outcome dialogs of the controller, as a player sees them.
std::string dialogs() {
    // Needs a live controller; only the screens themselves may be null, and those add nothing.
    auto& g = GameplayScript_Handler::gsh;
    std::string out;
    for (const auto& d : {g->completeScreen, g->failedScreen, g->drawScreen, g->pauseScreen})
        out += d && d->activeInHierarchy() ? d->name() + " " : "";
    return out;
}

TEST(Highlights, AfterThemTheMatchIsBackAsItWasWithNothingPaidTwice) {
    MemoryPrefsStore prefs;
    prefs.setInt("TC_Consent", 1);
    prefs.setInt("SelectedLevel", 1);
    const EngineOptions options{60, 1, true};
    std::optional<InputRecording> match;
    std::vector<GoalMoment> goals;
    uint64_t hash = 0;
    std::string shown;
    {
        GameSession session(options, prefs);
        session.engine().setNetworkOverride(false);
        session.autopilot().setEnabled(true);
        session.engine().boot(1);
        GoalWatch watch;
        for (int f = 0; f < 52 * 60; ++f) {
            session.engine().step();
            watch.afterFrame(session.recorder().current());
        }
        ASSERT_FALSE(watch.goals().empty()) << "no goal fell";
        shown = dialogs();
        ASSERT_FALSE(shown.empty()) << "the match is not over";
        hash = session.physics().stateHash();
        // Copied out here because the session ends with this block.
        match.emplace(*session.recorder().current());
        goals = watch.goals();
    }
    const auto savedBefore = prefs.entries();
    {
        HighlightReel reel(*match, goals);
        int frames = 0;
        while (reel.advance(1.0 / 60)) frames++;
        // The slowed last second makes each clip longer than 240 frames, so one goal alone must
        // give more than that.
        EXPECT_GT(frames, int(goals.size()) * 4 * 60);
        EXPECT_EQ(reel.goalIndex(), goals.size());
    }
    EXPECT_EQ(prefs.entries(), savedBefore) << "the reel plays on a copy of the saved keys";
    MemoryPrefsStore scratch;
    // Read before the recording is moved away in the next statement.
    const uint32_t frames = match->frameCount();
    auto session = resumeMatch(options, std::move(*match), prefs, scratch);
    EXPECT_EQ(session->physics().stateHash(), hash);
    EXPECT_EQ(dialogs(), shown);
    EXPECT_EQ(prefs.entries(), savedBefore) << "the reward was not paid again";
    EXPECT_EQ(session->recorder().current()->frameCount(), frames);
    session->engine().runFrames(5);
    EXPECT_EQ(session->recorder().current()->frameCount(), frames + 5) << "recording goes on";
    session->engine().prefs().setInt("AfterHighlights", 1);
    EXPECT_EQ(prefs.getInt("AfterHighlights"), 1) << "the player's own keys are written again";
}

INSTANTIATE_TEST_SUITE_P(EveryArena, Highlights, ::testing::Values(1, 2, 3));

}  // namespace
