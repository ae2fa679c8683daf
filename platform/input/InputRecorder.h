#pragma once

#include <memory>
#include <optional>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputRecording.h"

namespace cs {

class Button;

// Records every scene from the moment it is built: where it starts and, frame by frame, what
// the game read (axes and keys after the overrides, button presses, focus changes).
class InputRecorder final : public EngineSystem {
public:
    explicit InputRecorder(Engine& engine);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The scene in play so far; null before the first scene.
    const InputRecording* current() const { return current_ ? &*current_ : nullptr; }
    // The scene before it, kept whole (the last match, seen from the menu).
    const InputRecording* previous() const { return previous_ ? &*previous_ : nullptr; }

    // Carries on recording `scene` as the scene in play (a match rebuilt by replaying it).
    void adopt(InputRecording scene);

    SystemPhase phase() const override { return SystemPhase::InputRecord; }
    void sampleInput(Engine& engine) override;
    void sceneBuilding(Engine& engine, int index) override;

    // Which of the live buttons with its object's path a button is, in creation order.
    static uint32_t occurrenceOf(const Engine& engine, const Button& button);

private:
    void pressed(Button& button);

    Engine& engine_;
    std::optional<InputRecording> current_, previous_;
    std::vector<RecordedEvent> pending_;  // since the last sampled frame
    uint64_t sampledFrame_ = 0;           // the engine frame last recorded
    bool network_ = false;                // the network as last recorded
    bool suspended_ = false;              // whether the last recorded frame was held
};

}  // namespace cs
