#pragma once

#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputRecording.h"

namespace cs {

// Plays a recording back into a fresh engine: puts the clocks, random source and focus where
// the recording started, builds its scene, then feeds every frame's time and inputs. The
// engine's prefs must already hold the recording's saved keys.
class InputReplayer final : public EngineSystem {
public:
    InputReplayer(Engine& engine, const InputRecording& recording);
    ~InputReplayer() override;
    InputReplayer(const InputReplayer&) = delete;
    InputReplayer& operator=(const InputReplayer&) = delete;

    // Builds the recorded scene; no frame runs.
    void begin();
    // Runs the next recorded frame; false once every frame has run.
    bool playFrame();
    bool finished() const { return reader_.done(); }
    uint32_t framesPlayed() const { return reader_.index(); }
    uint32_t frameCount() const { return recording_.frameCount(); }
    double lastFrameTime() const { return frame_.realDt; }  // of the frame played last

    SystemPhase phase() const override { return SystemPhase::InputRecord; }
    void sampleInput(Engine& engine) override;

private:
    void press(const RecordedEvent& e);

    Engine& engine_;
    const InputRecording& recording_;
    InputRecording::Reader reader_;
    RecordedFrame frame_;
    bool inFrame_ = false;
};

}  // namespace cs
