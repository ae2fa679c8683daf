#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/PhysicsTestWorld.h"

namespace cs::test {

// A walled pitch for driving tests: a floor with its top at y = 0 and walls whose inner faces
// are at x = +-50 and z = +-30. Cars are 2 x 1 x 4 boxes of mass 1.5.
class VehicleArena : public PhysicsTestWorld {
public:
    static constexpr float kHalfX = 50, kHalfZ = 30;
    static constexpr float kCarY = 1.0f;  // a little above where a car rests

    VehicleArena() {
        boot();
        wall("Ground", {0, -1, 0}, {120, 2, 80});
        wall("WallEast", {kHalfX + 0.5f, 1.5f, 0}, {1, 3, 2 * kHalfZ + 2});
        wall("WallWest", {-kHalfX - 0.5f, 1.5f, 0}, {1, 3, 2 * kHalfZ + 2});
        wall("WallNorth", {0, 1.5f, kHalfZ + 0.5f}, {2 * kHalfX + 2, 3, 1});
        wall("WallSouth", {0, 1.5f, -kHalfZ - 0.5f}, {2 * kHalfX + 2, 3, 1});
    }

    // A car facing `heading` degrees (0 is +z, 90 is +x), tipped by `tilt` if given.
    Ref<VehicleController> addCar(Vec3 position, float heading = 0, Quat tilt = {}) {
        auto car = engine().createObject("Car");
        car->setActive(false);
        car->transform().setPositionAndRotation(position, Quat::euler(0, heading, 0) * tilt);
        car->addComponent<BoxCollider>()->size = {2, 1, 4};
        car->addComponent<PhysicsBody>()->mass = 1.5f;
        auto vehicle = car->addComponent<VehicleController>();
        car->setActive(true);
        return vehicle;
    }

    Ref<VehicleAIController> addDriver(Vec3 position, float heading, Ref<GameObject> target,
                                       float maxSpeed = 80) {
        auto car = addCar(position, heading);
        auto driver = car->gameObject().addComponent<VehicleAIController>();
        driver->chaseTarget = target;
        driver->maxSpeed = maxSpeed;
        return driver;
    }

    Ref<GameObject> marker(Vec3 position) {
        auto m = engine().createObject("Marker");
        m->transform().setPosition(position);
        return m;
    }

    // Runs frame by frame until `done` holds; the seconds it took, or -1 if not in time.
    double runUntil(const std::function<bool()>& done, double maxSeconds) {
        double start = engine().time();
        while (engine().time() - start < maxSeconds - 1e-9) {
            frames(1);
            if (done()) return engine().time() - start;
        }
        return -1;
    }
};

inline float uprightness(const GameObject& o) {
    return dot(o.transform().up(), Vec3::up());
}

}  // namespace cs::test
