#include "platform/input/InputRecording.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplayer.h"
#include "platform/ui/Button.h"

namespace cs {
namespace {

std::vector<std::string>* seen = nullptr;

// Writes down everything the game can read of its inputs, frame by frame.
class InputProbe : public Component {
    CS_COMPONENT(InputProbe)
public:
    static void operations(OperationList<InputProbe>& ops) { ops.op("hit", &InputProbe::hit); }
    void hit(int which) { add("press button " + std::to_string(which)); }

protected:
    void onStart() override {
        add("start random " + std::to_string(engine().random().next()) + " coins " +
            std::to_string(engine().prefs().getInt("Coins")));
    }
    void onUpdate() override {
        Input& in = engine().input();
        std::string keys;
        for (const char* k : {"Escape", "N"})
            keys += std::string(" ") + k + (in.key(k) ? "H" : "-") + (in.keyDown(k) ? "D" : "-") +
                    (in.keyUp(k) ? "U" : "-");
        add("frame t=" + std::to_string(engine().time()) +
            " dt=" + std::to_string(engine().unscaledDeltaTime()) + " h=" +
            std::to_string(in.axis("Horizontal")) + " v2=" + std::to_string(in.axis("Vertical2")) +
            keys + (engine().networkReachable() ? " net" : " offline"));
    }
    void onFocusChanged(bool focused) override { add(focused ? "focus on" : "focus off"); }

private:
    void add(std::string line) {
        seen->push_back("[" + std::to_string(engine().frameCount()) + "] " + line);
    }
};

// Presses a button from inside the frame's input sampling, as the autopilot does.
class PressingOverride final : public EngineSystem {
public:
    std::function<void()> action;
    SystemPhase phase() const override { return SystemPhase::InputOverride; }
    void sampleInput(Engine&) override {
        if (action) std::exchange(action, nullptr)();
    }
};

void buildScene(Engine& e) {
    auto probe = e.createObject("Probe")->addComponent<InputProbe>();
    auto ui = e.createObject("Ui");
    for (int i = 0; i < 2; ++i) {
        // Two buttons on one path: the recording tells them apart.
        auto b = e.createObject("Go", ui.get())->addComponent<Button>();
        b->addAction(probe, "hit", OpArg{int32_t(i)});
    }
}

struct RecordedRun {
    std::vector<std::string> log;
    std::vector<uint8_t> file;
};

// Every kind of input in turn: axes, held and tapped keys, presses between frames and inside
// one, focus changes, the network and a suspension, frame times of every form; the recording
// starts at a reload, so its clocks and random source are not at their beginnings.
RecordedRun recordEveryInputKind() {
    RecordedRun run;
    seen = &run.log;
    MemoryPrefsStore prefs;
    prefs.setInt("Coins", 75);
    Engine e;
    e.setPrefs(&prefs);
    e.registerScene({0, "Test", buildScene});
    InputRecorder recorder(e);
    PressingOverride pressing;
    e.addSystem(&pressing);
    e.boot(0);
    e.runFrames(7);
    e.random().next();
    e.loadScene(0);
    e.step();
    run.log.clear();  // what came before the reload is not in the recording

    auto buttons = e.findObjectsOfType<Button>();
    e.input().setAxis("Horizontal", 0.25f);
    e.frame(0.016667);
    e.input().setAxis("Vertical2", -1);
    e.input().pressKey("N");
    e.frame(0.02);
    e.frame(1.0 / 60);
    e.input().releaseKey("N");
    e.input().pressKey("Escape");
    e.input().releaseKey("Escape");
    buttons[1]->press();
    e.frame(0.5);  // capped at a third of a second
    pressing.action = [&] { buttons[0]->press(); };
    e.setFocus(false);
    e.setFocus(true);
    e.setNetworkOverride(true);  // the network comes, as a phone finds it mid-match
    e.frame(0.001);
    e.input().setAxis("Horizontal", 0);
    e.setFocus(false);
    e.setTimeScale(0.01f);  // as something outside the scene may, a coin bank in the menu's
    e.runFrames(3);
    e.setTimeScale(1);
    e.setNetworkOverride(false);
    e.setSuspended(true);  // an ad over the app holds the game's time
    e.runFrames(4);
    e.setSuspended(false);
    e.runFrames(30);  // an idle stretch
    e.input().setAxis("Horizontal", -0.7071f);
    e.runFrames(2);
    run.file = recorder.current()->toFile("test build");
    e.removeSystem(&pressing);
    e.shutdown();
    return run;
}

std::vector<std::string> replay(const std::vector<uint8_t>& file) {
    std::vector<std::string> log;
    seen = &log;
    std::string error;
    auto recording = InputRecording::fromFile(file, "test build", error);
    EXPECT_TRUE(recording) << error;
    if (!recording) return log;
    MemoryPrefsStore prefs;
    for (const auto& [key, value] : recording->start().prefs) prefs.set(key, value);
    Engine e;
    e.setPrefs(&prefs);
    e.registerScene({0, "Test", buildScene});
    InputReplayer player(e, *recording);
    player.begin();
    while (player.playFrame()) {
    }
    EXPECT_EQ(player.framesPlayed(), recording->frameCount());
    e.shutdown();
    return log;
}

TEST(InputRecording, AReplayReadsEveryKindOfInputOnTheFrameTheOriginalDid) {
    RecordedRun run = recordEveryInputKind();
    ASSERT_GT(run.log.size(), 40u);
    EXPECT_EQ(replay(run.file), run.log);
    // The presses and focus changes really happened, so the comparison covers them.
    auto has = [&](const std::string& text) {
        for (const auto& l : run.log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("[11] press button 1"));
    EXPECT_TRUE(has("[13] press button 0"));
    EXPECT_TRUE(has("focus off"));
    EXPECT_TRUE(has(" net") && has(" offline"));
    EXPECT_TRUE(has("coins 75"));
    EXPECT_TRUE(has("NHD-"));
}

TEST(InputRecording, IdleFramesCostAlmostNothing) {
    MemoryPrefsStore prefs;
    Engine e;
    e.setPrefs(&prefs);
    e.registerScene({0, "Test", [](Engine&) {}});
    InputRecorder recorder(e);
    e.boot(0);
    e.runFrames(60 * 60);
    EXPECT_EQ(recorder.current()->frameCount(), 3600u);
    EXPECT_LT(recorder.current()->toFile("id").size(), 200u);
    // Read while still recording, the idle run not yet written out counts too.
    InputRecording::Reader reader(*recorder.current());
    RecordedFrame f;
    std::string error;
    while (reader.next(f, error)) {
    }
    EXPECT_EQ(reader.index(), 3600u) << error;
    e.shutdown();
}

// ---- refusals

// The file's data unpacked, changed and packed again under a fresh checksum: what only the
// frame reader can catch.
std::vector<uint8_t> withPayload(const std::vector<uint8_t>& file,
                                 const std::function<void(std::vector<uint8_t>&)>& change) {
    size_t at = 8 + 2;
    uint16_t idSize = uint16_t(file[at] | file[at + 1] << 8);
    at += 2 + idSize;
    auto u32 = [&](size_t p) {
        return uint32_t(file[p]) | uint32_t(file[p + 1]) << 8 | uint32_t(file[p + 2]) << 16 |
               uint32_t(file[p + 3]) << 24;
    };
    std::vector<uint8_t> raw(u32(at));
    uLongf rawSize = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &rawSize, file.data() + at + 12, u32(at + 4)), Z_OK);
    change(raw);
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::vector<uint8_t> out(file.begin(), file.begin() + std::ptrdiff_t(at));
    for (uint32_t v : {uint32_t(raw.size()), uint32_t(packed.size()),
                       uint32_t(crc32(0, packed.data(), uInt(packed.size())))})
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

TEST(InputRecording, AFileFromAnotherBuildOrDamagedIsRefusedSayingWhy) {
    const std::vector<uint8_t> good = recordEveryInputKind().file;
    // Where the frames start in the unpacked data: after the start of the match (68 bytes
    // here), the saved key and the frame count.
    const size_t frames = 8 + 4 + 4 + 1 + 1 + 16 + 8 + 8 + 8 + 8 + 4 + 4 + (1 + 1 + 5 + 4) + 4;
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        std::string identity;
        const char* message;
    };
    const Case cases[] = {
        {"another build", [&] { return good; }, "other build",
         "recorded by another build (test build); this is other build"},
        {"not ours", [] { return std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0}; },
         "test build", "not a replay file"},
        {"empty", [] { return std::vector<uint8_t>{}; }, "test build", "not a replay file"},
        {"another format",
         [&] {
             auto f = good;
             f[8] = 9;
             return f;
         },
         "test build", "replay format 9, this game reads format 2"},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 5); },
         "test build", "damaged: the file is cut short"},
        {"cut in the header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 13); },
         "test build", "damaged: the header is cut short"},
        {"bytes after the end",
         [&] {
             auto f = good;
             f.push_back(0);
             return f;
         },
         "test build", "damaged: bytes after the end"},
        {"a changed byte",
         [&] {
             auto f = good;
             f[f.size() - 3] ^= 0x10;
             return f;
         },
         "test build", "damaged: the checksum does not match"},
        {"frames cut off",
         [&] { return withPayload(good, [&](auto& raw) { raw.resize(frames + 6); }); },
         "test build", "damaged: frame"},
        {"unknown flags", [&] { return withPayload(good, [&](auto& raw) { raw[frames] = 0x40; }); },
         "test build", "damaged: frame 1 has unknown flags"},
        {"more frames claimed than held",
         [&] { return withPayload(good, [&](auto& raw) { raw[frames - 4] += 1; }); }, "test build",
         "damaged: frame"},
        {"a huge frame count",
         [&] { return withPayload(good, [&](auto& raw) { raw[frames - 1] = 0xff; }); },
         "test build", "damaged: the saved keys or the frame count do not read"},
        {"a huge key count",
         [&] { return withPayload(good, [&](auto& raw) { raw[frames - 15 - 4 + 3] = 0x7f; }); },
         "test build", "damaged: the start of the match does not read"},
        {"bytes after the last frame",
         [&] { return withPayload(good, [&](auto& raw) { raw.push_back(1); }); }, "test build",
         "damaged: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputRecording::fromFile(c.make(), c.identity, error)) << c.what;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(InputRecording::fromFile(good, "test build", error)) << error;
}

}  // namespace
}  // namespace cs
