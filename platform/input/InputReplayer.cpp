/*
 * Plays a recording back through an engine, one frame per playFrame() call. begin() has to run
 * before the first of them, since it restores the state the scene is built from. playFrame() reads
 * the next frame into frame_, applies what came before it and runs the engine's frame;
 * sampleInput(), called back while that runs, takes axes, keys and presses from the same frame_.
 */
#include "platform/input/InputReplayer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputRecorder.h"
#include "platform/ui/Button.h"

namespace cs {

InputReplayer::InputReplayer(Engine& engine, const InputRecording& recording)
    : engine_(engine), recording_(recording), reader_(recording) {
    engine_.addSystem(this);
}

InputReplayer::~InputReplayer() {
    engine_.removeSystem(this);
}

void InputReplayer::begin() {
    const RecordingStart& s = recording_.start();
    engine_.restoreClock(s.clock);
    engine_.random().setState(s.random);
    engine_.setFocus(s.focused);
    engine_.setNetworkOverride(s.network);
    // Boot comes last, so that whatever the scene reads or draws at random while it is built
    // starts from the recorded state.
    engine_.boot(s.scene);
}

bool InputReplayer::playFrame() {
    std::string error;
    if (!reader_.next(frame_, error)) {
        // The file was read whole before it played, so only the end stops it.
        if (!error.empty()) log::error(Subsystem::Core, "replay: " + error);
        return false;
    }
    for (const RecordedEvent& e : frame_.events) {
        if (e.kind == RecordedEvent::Kind::Focus) engine_.setFocus(e.focused);
        if (e.kind == RecordedEvent::Kind::Network) engine_.setNetworkOverride(e.focused);
        if (e.kind == RecordedEvent::Kind::Suspended) engine_.setSuspended(e.focused);
        if (e.kind == RecordedEvent::Kind::PressBeforeFrame) press(e);
    }
    // Set after the presses, so the recorded scale wins over one a button's handler has just set.
    engine_.setTimeScale(frame_.timeScale);
    inFrame_ = true;
    engine_.frame(frame_.realDt);
    inFrame_ = false;
    return true;
}

void InputReplayer::sampleInput(Engine& e) {
    // Outside playFrame() frame_ is stale or still empty and must not reach the input.
    if (!inFrame_) return;
    // Every axis and key as the original frame left them, whatever a device set before.
    for (const auto& [name, value] : frame_.axes) e.input().setAxis(name, value);
    for (const auto& [name, k] : frame_.keys) e.input().setKeyState(name, k);
    // Presses follow the axes and keys, so a handler that reads input sees this frame's values.
    for (const RecordedEvent& ev : frame_.events)
        if (ev.kind == RecordedEvent::Kind::PressInFrame) press(ev);
}

void InputReplayer::press(const RecordedEvent& e) {
    for (const auto& b : engine_.findObjectsOfType<Button>(true))
        if (b->gameObject().path() == e.button &&
            InputRecorder::occurrenceOf(engine_, *b) == e.occurrence) {
            b->press();
            return;
        }
    log::error(Subsystem::Core, "replay: no button " + e.button + " to press");
}

}  // namespace cs
