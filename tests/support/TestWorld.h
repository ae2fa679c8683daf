#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace cs::test {

// A headless engine with one scene built by a lambda: step it by frames or seconds.
class TestWorld {
public:
    explicit TestWorld(std::function<void(Engine&)> build = {}, EngineOptions options = {})
        : engine_(options) {
        engine_.registerScene({0, "Test", [this](Engine& e) {
                                   if (build_) build_(e);
                               }});
        build_ = std::move(build);
    }

    Engine& engine() { return engine_; }
    void boot() { engine_.boot(0); }
    void frames(int n) { engine_.runFrames(n); }
    void seconds(double s) { engine_.runSeconds(s); }
    Ref<GameObject> object(std::string name) { return engine_.createObject(std::move(name)); }

private:
    Engine engine_;
    std::function<void(Engine&)> build_;
};

// Appends what happened, in order, for tests that assert exact sequences.
struct EventLog {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
    void clear() { events.clear(); }
};

}  // namespace cs::test
