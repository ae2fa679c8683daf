#pragma once

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

namespace cs::test {

// A headless engine with physics and navigation, and helpers to lay out static boxes (box
// colliders on bodyless objects) and agents. The scene is built by a lambda; boot() bakes it.
class NavTestWorld {
public:
    explicit NavTestWorld(std::function<void(Engine&)> build = {})
        : world_(std::move(build)), physics_(world_.engine()), nav_(world_.engine()) {}
    ~NavTestWorld() { world_.engine().shutdown(); }
    NavTestWorld(const NavTestWorld&) = delete;
    NavTestWorld& operator=(const NavTestWorld&) = delete;

    Engine& engine() { return world_.engine(); }
    NavMeshSystem& nav() { return nav_; }
    void boot() { world_.boot(); }
    void frames(int n) { world_.frames(n); }
    void seconds(double s) { world_.seconds(s); }

    static Ref<GameObject> box(Engine& e, std::string name, Vec3 center, Vec3 size,
                               Quat rotation = Quat::identity()) {
        auto go = e.createObject(std::move(name));
        go->transform().setPositionAndRotation(center, rotation);
        go->addComponent<BoxCollider>()->setSize(size);
        return go;
    }
    // A flat ground of `width` x `depth` with its top at y = 0, centred on the origin.
    static Ref<GameObject> ground(Engine& e, float width = 40, float depth = 40) {
        return box(e, "Ground", {0, -0.5f, 0}, {width, 1, depth});
    }
    // An agent the way the game sets one up: a car of radius 2 and height 2.
    static Ref<NavAgent> agent(Engine& e, Vec3 position, float speed = 6,
                               std::string name = "Car") {
        auto go = e.createObject(std::move(name));
        go->transform().setPosition(position);
        auto a = go->addComponent<NavAgent>();
        a->speed = speed;
        a->angularSpeed = 360;
        a->radius = 2;
        a->height = 2;
        a->applySettings();
        return a;
    }

private:
    TestWorld world_;
    PhysicsWorld physics_;
    NavMeshSystem nav_;
};

}  // namespace cs::test
