#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

namespace cs::test {

// Logs every contact callback of its object as "<kind>:<other object>", kind being collision,
// trigger-enter or trigger-exit; collisions are kept whole too. With `log` set, lines also go
// there as "<own object>.<kind>:<other object>" so that several recorders share one order.
// Like any component it hears contacts only once started: add it a frame before the contact.
class ContactRecorder : public Component {
    CS_COMPONENT(ContactRecorder)
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    EventLog* log = nullptr;

    int count(std::string_view event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    void clear() {
        events.clear();
        collisions.clear();
    }

protected:
    void onCollisionEnter(const Collision& hit) override {
        add("collision", hit.gameObject->name());
        collisions.push_back(hit);
    }
    void onTriggerEnter(Collider& other) override {
        add("trigger-enter", other.gameObject().name());
    }
    void onTriggerExit(Collider& other) override { add("trigger-exit", other.gameObject().name()); }

private:
    void add(const std::string& kind, const std::string& other) {
        events.push_back(kind + ":" + other);
        if (log) log->add(gameObject().name() + "." + kind + ":" + other);
    }
};

// Shape makers that work inside a scene build or on a running engine: each configures the
// object while it is inactive, so the body and collider join the world once, fully set up.
struct PhysicsShapes {
    // A box on a body of `mass`, or a static box with mass 0.
    static Ref<GameObject> box(Engine& e, std::string name, Vec3 position, Vec3 size = Vec3::one(),
                               float mass = 1) {
        auto g = e.createObject(std::move(name));
        g->setActive(false);
        g->transform().setPosition(position);
        if (mass > 0) g->addComponent<PhysicsBody>()->mass = mass;
        g->addComponent<BoxCollider>()->size = size;
        g->setActive(true);
        return g;
    }
    // A ball on a body of `mass`, or a static ball with mass 0.
    static Ref<GameObject> sphere(Engine& e, std::string name, Vec3 position, float radius = 0.5f,
                                  float mass = 1) {
        auto g = e.createObject(std::move(name));
        g->setActive(false);
        g->transform().setPosition(position);
        if (mass > 0) g->addComponent<PhysicsBody>()->mass = mass;
        g->addComponent<SphereCollider>()->radius = radius;
        g->setActive(true);
        return g;
    }
    static Ref<GameObject> wall(Engine& e, std::string name, Vec3 position, Vec3 size) {
        return box(e, std::move(name), position, size, 0);
    }
    // A static trigger box.
    static Ref<GameObject> trigger(Engine& e, std::string name, Vec3 position, Vec3 size) {
        auto g = e.createObject(std::move(name));
        g->setActive(false);
        g->transform().setPosition(position);
        auto c = g->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        g->setActive(true);
        return g;
    }
    // A wide static floor whose top is at `y`.
    static Ref<GameObject> ground(Engine& e, float y = 0) {
        return wall(e, "Ground", {0, y - 0.5f, 0}, {400, 1, 400});
    }
};

// A TestWorld with a PhysicsWorld, created before the scene boots and gone before the engine.
class PhysicsTestWorld : public TestWorld {
public:
    explicit PhysicsTestWorld(std::function<void(Engine&)> build = {}, EngineOptions options = {})
        : TestWorld(std::move(build), options), physics_(engine()) {}

    PhysicsWorld& physics() { return physics_; }

    Ref<GameObject> box(std::string name, Vec3 position, Vec3 size = Vec3::one(), float mass = 1) {
        return PhysicsShapes::box(engine(), std::move(name), position, size, mass);
    }
    Ref<GameObject> sphere(std::string name, Vec3 position, float radius = 0.5f, float mass = 1) {
        return PhysicsShapes::sphere(engine(), std::move(name), position, radius, mass);
    }
    Ref<GameObject> wall(std::string name, Vec3 position, Vec3 size) {
        return PhysicsShapes::wall(engine(), std::move(name), position, size);
    }
    Ref<GameObject> trigger(std::string name, Vec3 position, Vec3 size) {
        return PhysicsShapes::trigger(engine(), std::move(name), position, size);
    }
    Ref<GameObject> ground(float y = 0) { return PhysicsShapes::ground(engine(), y); }

    static Ref<PhysicsBody> body(const Ref<GameObject>& g) {
        return g->getComponent<PhysicsBody>();
    }
    static Ref<ContactRecorder> record(const Ref<GameObject>& g, EventLog* log = nullptr) {
        auto r = g->addComponent<ContactRecorder>();
        r->log = log;
        return r;
    }
    // One physics step (a frame at the default 60 frames per second).
    void step(int n = 1) { frames(n); }

private:
    PhysicsWorld physics_;
};

}  // namespace cs::test
