#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"

using namespace cs;

namespace {

// The table-top arena of a match: ground, four walls and a ceiling, the ball, the player's
// car driving a steady curve and five computer cars chasing the ball.
class Match {
public:
    explicit Match(int computerCars) {
        engine_.registerScene({0, "Bench", [](Engine&) {}});
        physics_ = std::make_unique<PhysicsWorld>(engine_);
        engine_.boot(0);
        box("Ground", {0, -1, 0}, {120, 2, 80});
        // Walls up to the ceiling keep the ball in play however hard it is hit.
        box("WallEast", {50.5f, 10, 0}, {1, 20, 62});
        box("WallWest", {-50.5f, 10, 0}, {1, 20, 62});
        box("WallNorth", {0, 10, 30.5f}, {102, 20, 1});
        box("WallSouth", {0, 10, -30.5f}, {102, 20, 1});
        box("Ceiling", {0, 20.5f, 0}, {102, 1, 62});

        auto ball = engine_.createObject("Ball");
        ball->transform().setPosition({0, 2.5f, 0});
        auto bounce = std::make_shared<PhysicsMaterial>();
        bounce->bounciness = 0.6f;
        auto sphere = ball->addComponent<SphereCollider>();
        sphere->setRadius(2.5f);
        sphere->setMaterial(bounce);
        auto ballBody = ball->addComponent<PhysicsBody>();
        ballBody->continuousCollision = true;

        auto player = car({0, 1, -20}, 90);
        player->setInputs(0.8f, 0.3f, 0);
        const Vec3 starts[] = {{-30, 1, -12}, {-25, 1, 8}, {30, 1, -6}, {34, 1, 14}, {40, 1, 0}};
        for (int i = 0; i < computerCars; ++i) {
            auto driver = car(starts[i], i < 2 ? 90.0f : -90.0f)
                              ->gameObject()
                              .addComponent<VehicleAIController>();
            driver->chaseTarget = ball;
            driver->maxSpeed = i % 2 == 0 ? 80.0f : 100.0f;
            driver->friendly = i < 2;
        }
    }
    ~Match() {
        for (auto& root : engine_.roots()) engine_.destroy(*root);
        engine_.step();
        physics_.reset();
    }

    Engine& engine() { return engine_; }

private:
    void box(std::string name, Vec3 center, Vec3 size) {
        auto o = engine_.createObject(std::move(name));
        o->transform().setPosition(center);
        o->addComponent<BoxCollider>()->setSize(size);
    }
    Ref<VehicleController> car(Vec3 position, float heading) {
        auto o = engine_.createObject("Car");
        o->transform().setPositionAndRotation(position, Quat::euler(0, heading, 0));
        o->addComponent<BoxCollider>()->setSize({2, 1, 4});
        o->addComponent<PhysicsBody>()->setMass(1.5f);
        return o->addComponent<VehicleController>();
    }

    Engine engine_;
    std::unique_ptr<PhysicsWorld> physics_;
};

// One headless 1/60 s frame, which is one fixed physics step, with 0 to 5 computer cars: the
// difference between the counts is what each added car costs.
void BM_MatchStep(benchmark::State& state) {
    Match match(static_cast<int>(state.range(0)));
    match.engine().runSeconds(2);  // cars settled and under way
    for (auto _ : state) match.engine().step();
}
BENCHMARK(BM_MatchStep)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
