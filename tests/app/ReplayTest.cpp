/*
 * Saves input recordings to disk, loads them again and compares the outcome. The round trip plays
 * an autopilot match, writes its recording and requires a headless replay to give the same state
 * line, physics hash included. The refusal test requires a clear error for a file stamped by
 * another build and for one that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Replays.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputRecorder.h"
#include "platform/physics/PhysicsWorld.h"

using namespace cs;

namespace {

// The process id keeps test processes that run at the same time from sharing a file.
std::filesystem::path tempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("carsoccer-replay-test-") + std::to_string(::getpid()) + "-" + name);
}

// A whole versus match driven by the autopilot, from the menu's choice to past its outcome,
// after a restart so the recording starts deep into the run.
struct RecordedMatch {
    std::string stateLine;
    std::filesystem::path file;
    size_t bytes = 0;
};

// The caller must delete the file that this leaves in the temporary directory.
RecordedMatch recordAutopilotMatch() {
    MemoryPrefsStore prefs;
    prefs.setInt("TC_Consent", 1);
    prefs.setInt("SelectedLevel", 1);
    GameSession session(EngineOptions{60, 3, true}, prefs);
    Engine& e = session.engine();
    e.setNetworkOverride(false);
    session.autopilot().setEnabled(true);
    e.boot(2);
    e.runSeconds(5);
    GameplayScript_Handler::gsh->restartGame();
    // One step after the restart request, before the 50 seconds of play are counted.
    e.step();
    e.runSeconds(50);
    const InputRecording& r = *session.recorder().current();
    RecordedMatch m;
    m.stateLine = replayStateLine(r.frameCount(), r.frameCount(), session.physics().stateHash());
    m.file = tempFile("match");
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a failed save is reported
    // and the run carries on.
    EXPECT_TRUE(saveRecording(r, m.file, error)) << error;
    m.bytes = std::filesystem::file_size(m.file);
    return m;
}

TEST(Replay, ARecordedAutopilotMatchReplaysHeadlessToItsPhysicsState) {
    RecordedMatch m = recordAutopilotMatch();
    std::string error;
    auto loaded = loadRecording(m.file, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->start().scene, 2);
    EXPECT_EQ(replayHeadless(*loaded), m.stateLine);
    EXPECT_LE(m.bytes, 32u * 1024) << "a match's file stays small";
    std::filesystem::remove(m.file);
}

TEST(Replay, FilesOfAnotherBuildOrDamagedOnDiskAreRefused) {
    MemoryPrefsStore prefs;
    GameSession session(EngineOptions{60, 1, true}, prefs);
    session.engine().boot(1);
    session.engine().runFrames(10);
    const InputRecording& r = *session.recorder().current();
    const auto other = tempFile("other"), missing = tempFile("missing");
    {
        std::vector<uint8_t> bytes = r.toFile("carsoccer 0000 another compiler");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is loaded.
        std::ofstream(other, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string error;
    EXPECT_FALSE(loadRecording(other, error));
    EXPECT_EQ(error, "recorded by another build (carsoccer 0000 another compiler); this is " +
                         buildIdentity());
    // The same string is reused, so this load must replace the message of the one before.
    EXPECT_FALSE(loadRecording(missing, error));
    EXPECT_EQ(error, "cannot read " + missing.string());
    std::filesystem::remove(other);
}

}  // namespace
