#pragma once

namespace cs {

class Engine;
class GameObject;

// A backend that takes part in the frame: input sampling, physics, rendering, scene events.
// Systems run in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void sampleInput(Engine&) {}                 // frame step 2
    virtual void physicsStep(Engine&, double /*dt*/) {}  // frame step 3, each fixed step
    virtual void dispatchContacts(Engine&) {}            // right after each physics step
    virtual void frameUpdate(Engine&) {}                 // frame step 5, after frame hooks
    virtual void render(Engine&) {}                      // frame step 8
    virtual void sceneBuilt(Engine&) {}                  // after a scene's objects are made
    virtual void transformChanged(GameObject&) {}        // a position or rotation was set
};

}  // namespace cs
