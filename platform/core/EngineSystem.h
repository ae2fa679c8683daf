#pragma once

namespace cs {

class Engine;
class GameObject;

// Where a system's work sits in the frame. In every step, systems of an earlier phase run
// before those of a later one (input devices before the overrides that replace their axes),
// whatever order they were added in; within a phase they keep the order they were added in.
// An input recorder or player sits after the overrides, so it sees (or sets) what the game reads.
enum class SystemPhase { InputDevice, InputOverride, InputRecord, Simulation, Presentation };

// A backend that takes part in the frame: input sampling, physics, rendering, scene events.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual SystemPhase phase() const = 0;
    virtual void sampleInput(Engine&) {}                 // frame step 2
    virtual void physicsStep(Engine&, double /*dt*/) {}  // frame step 3, each fixed step
    virtual void dispatchContacts(Engine&) {}            // right after each physics step
    virtual void frameUpdate(Engine&) {}                 // frame step 5, after frame hooks
    virtual void render(Engine&) {}                      // frame step 8
    virtual void sceneBuilding(Engine&, int /*index*/) {
    }                                              // the old scene is gone, the new not made
    virtual void sceneBuilt(Engine&) {}            // after a scene's objects are made
    virtual void transformChanged(GameObject&) {}  // a position or rotation was set
};

}  // namespace cs
