#include "platform/input/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"

namespace cs {

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {
    engine_.addSystem(this);
    UiState::instance().pressObserver = [this](Button& b) { pressed(b); };
    engine_.setFocusObserver([this](bool focused) {
        // A change the window makes between frames; one in a frame comes from the game itself,
        // which a replay repeats on its own.
        if (!engine_.inFrame() && current_)
            pending_.push_back({RecordedEvent::Kind::Focus, {}, 0, focused});
    });
}

InputRecorder::~InputRecorder() {
    UiState::instance().pressObserver = nullptr;
    engine_.setFocusObserver(nullptr);
    engine_.removeSystem(this);
}

uint32_t InputRecorder::occurrenceOf(const Engine& engine, const Button& button) {
    const std::string path = button.gameObject().path();
    uint32_t n = 0;
    for (const auto& c : engine.liveComponents()) {
        if (c.get() == &button) return n;
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->alive())
            if (b->gameObject().path() == path) n++;
    }
    return n;
}

void InputRecorder::pressed(Button& b) {
    if (!current_) return;
    RecordedEvent::Kind kind;
    if (!engine_.inFrame())
        kind = RecordedEvent::Kind::PressBeforeFrame;
    else if (engine_.frameCount() != sampledFrame_)
        kind = RecordedEvent::Kind::PressInFrame;  // an input device or override pressed it
    else
        return;  // the game pressed it itself after sampling: a replay does the same
    pending_.push_back({kind, b.gameObject().path(), occurrenceOf(engine_, b), false});
}

void InputRecorder::sceneBuilding(Engine& e, int index) {
    RecordingStart s;
    s.seed = e.options().seed;
    s.fps = e.options().fps;
    s.scene = index;
    s.focused = e.focused();
    s.network = network_ = e.networkReachable();
    suspended_ = false;
    s.random = e.random().state();
    s.clock = e.clock();
    s.prefs = e.prefs().entries();
    if (current_) previous_ = std::move(current_);
    current_.emplace(std::move(s));
    pending_.clear();
    sampledFrame_ = e.frameCount();
}

void InputRecorder::adopt(InputRecording scene) {
    current_ = std::move(scene);
    pending_.clear();
    network_ = engine_.networkReachable();
    suspended_ = engine_.suspended();
    sampledFrame_ = engine_.frameCount();
}

void InputRecorder::sampleInput(Engine& e) {
    sampledFrame_ = e.frameCount();
    if (!current_) return;
    RecordedFrame f;
    f.realDt = e.realFrameTime();
    f.timeScale = e.frameTimeScale();
    f.axes = e.input().axes();
    f.keys = e.input().keyStates();
    f.events = std::move(pending_);
    pending_.clear();
    // The network as the game finds it this frame (ads show or not by it).
    if (bool n = e.networkReachable(); n != network_) {
        network_ = n;
        f.events.push_back({RecordedEvent::Kind::Network, {}, 0, n});
    }
    // Held by something over the app (a full-screen ad), which may lie outside the scene: the
    // menu's ad manager shows the ads.
    if (bool s = e.frameSuspended(); s != suspended_) {
        suspended_ = s;
        f.events.push_back({RecordedEvent::Kind::Suspended, {}, 0, s});
    }
    current_->append(f);
}

}  // namespace cs
