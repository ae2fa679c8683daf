#include <gtest/gtest.h>

#include <cstdio>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/AICoach.h"
#include "game/level/BallStriker.h"
#include "game/level/GetClosestBall.h"
#include "platform/core/Input.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"

using namespace cs;

namespace {

// The physics state after a versus match played by the autopilot, headless at 60 fps with a
// fixed seed. Identical runs in one build must agree (every script and transcript relies on
// that); the constant below catches a build that computes differently (fast-math,
// -march=native, a changed fp-contract, another Bullet), which same-build tests cannot see.
uint64_t versusMatchHash(double seconds) {
    MemoryPrefsStore prefs;
    prefs.setInt("TC_Consent", 1);
    prefs.setInt("SelectedLevel", 1);  // a versus level
    GameSession session(EngineOptions{60, 7, true}, prefs);
    Engine& e = session.engine();
    e.setNetworkOverride(false);
    session.autopilot().setEnabled(true);
    e.boot(1);
    GameplayScript_Handler::gsh->loadingScreenDisplayTime = 0;
    e.runSeconds(seconds);
    return session.physics().stateHash();
}

// The match's hash after 20 seconds; it changes whenever gameplay, the scenes or the physics
// change.
constexpr uint64_t kVersusMatchHash = 0x7dabc613bc2560b0ull;

// The physics state after a few seconds on the club room table with no driver thinking: the
// ball rolled off its spot, the player's car on a held stick and every computer car on fixed
// throttle and steering. It moves with the physics and the bodies' tuning only, never with a
// change to how the computer drivers play, so it tells the two kinds of change apart.
uint64_t fixedSceneHash() {
    MemoryPrefsStore prefs;
    prefs.setInt("TC_Consent", 1);
    prefs.setInt("SelectedLevel", 1);
    GameSession session(EngineOptions{60, 11, true}, prefs);
    Engine& e = session.engine();
    e.setNetworkOverride(false);
    e.boot(1);
    GameplayScript_Handler::gsh->loadingScreenDisplayTime = 0;
    e.runSeconds(3.1);  // to the end of the count-down
    int car = 0;
    for (const auto& c : e.liveComponents()) {
        if (dynamic_cast<VehicleAIController*>(c.get()) || dynamic_cast<BallStriker*>(c.get()) ||
            dynamic_cast<GetClosestBall*>(c.get()) || dynamic_cast<AICoach*>(c.get()))
            c->setEnabled(false);
    }
    for (const auto& c : e.liveComponents()) {
        auto* v = dynamic_cast<VehicleController*>(c.get());
        if (!v || !v->enabled()) continue;
        const float steer = 0.25f * float(car % 5 - 2);
        v->setInputs(car % 4 == 3 ? -0.6f : 1.0f, steer, 0);
        ++car;
    }
    e.input().setAxis("Vertical", 1);
    e.input().setAxis("Horizontal", 0.4f);
    GameObject& ball = *GameplayScript_Handler::gsh->currentBall;
    GameObject& player = *GameplayScript_Handler::gsh->playerRef;
    const Vec3 ballFrom = ball.transform().position(), playerFrom = player.transform().position();
    GameSession::setBodyVelocity(ball, {6, 2, -9});
    e.runSeconds(6);
    // A scene that stood still would hash the same whatever the physics did.
    EXPECT_GT(distance(ball.transform().position(), ballFrom), 3);
    EXPECT_GT(distance(player.transform().position(), playerFrom), 10);
    EXPECT_EQ(car, 5) << "the team-mates and the opponents";
    return session.physics().stateHash();
}

// Both hashes, recorded from this build. Re-record them when a change is meant to move bodies,
// from the values the tests print on failure (the default and asan builds must print the
// same). A change of the drivers' play moves only the match's; a change of the physics, the
// bodies or their tuning moves both. A change with neither behind it is a build-flag drift:
// find the flag, do not re-record.
constexpr uint64_t kFixedSceneHash = 0x5331fca33bf25314ull;

void expectRecorded(uint64_t (*run)(), uint64_t recorded, const char* what) {
    const uint64_t first = run();
    EXPECT_EQ(run(), first) << "two runs in one build differ";
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the recorded state is the native build's; the web build's C library "
                    "(musl) gives some maths functions other last bits, so there only its "
                    "runs agreeing is checked";
#endif
    char shown[32];
    std::snprintf(shown, sizeof shown, "0x%016llx", static_cast<unsigned long long>(first));
    EXPECT_EQ(first, recorded) << what << " now ends in state " << shown;
}

TEST(Determinism, AScriptedVersusMatchEndsInTheRecordedPhysicsState) {
    expectRecorded([] { return versusMatchHash(20); }, kVersusMatchHash, "the match");
}

TEST(Determinism, TheTableWithFixedInputsEndsInTheRecordedPhysicsState) {
    expectRecorded(fixedSceneHash, kFixedSceneHash, "the fixed scene");
}

}  // namespace
