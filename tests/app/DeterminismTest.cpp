#include <gtest/gtest.h>

#include <cstdio>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/PhysicsWorld.h"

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

// The hash after 20 seconds, recorded from this build. It changes, as it should, whenever
// gameplay, the scenes or the physics change: re-record it then, after checking that the
// change was meant, from the value this test prints on failure (the default and asan builds
// must print the same). A change with no gameplay change behind it is a build-flag drift:
// find the flag, do not re-record.
constexpr uint64_t kVersusMatchHash = 0xa6184afe6ef81291ull;

TEST(Determinism, AScriptedVersusMatchEndsInTheRecordedPhysicsState) {
    const uint64_t first = versusMatchHash(20);
    EXPECT_EQ(versusMatchHash(20), first) << "two runs in one build differ";
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the recorded state is the native build's; the web build's C library "
                    "(musl) gives some maths functions other last bits, so there only its "
                    "runs agreeing is checked";
#endif
    char shown[32];
    std::snprintf(shown, sizeof shown, "0x%016llx", static_cast<unsigned long long>(first));
    EXPECT_EQ(first, kVersusMatchHash) << "the match now ends in state " << shown;
}

}  // namespace
