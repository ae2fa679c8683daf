#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ArenaKit.h"
#include "content/Arenas.h"
#include "content/GameplayTemplates.h"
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

// A match on the club room's table, built by the game's own content (pitch, cushions, goals
// with their nets and scoring volumes, ceiling, the catches under the table and the room), the
// ball, the player's car driving a steady curve and `computerCars` (0 to 5) computer cars
// chasing the ball.
class Match {
public:
    explicit Match(int computerCars) {
        engine_.registerScene({0, "Bench", [](Engine& e) { content::arenas()[0].build(e); }});
        physics_ = std::make_unique<PhysicsWorld>(engine_);
        engine_.boot(0);

        auto ball = engine_.createObject("Ball");
        ball->transform().setPosition({0, content::kBallRadius, 0});
        auto bounce = std::make_shared<PhysicsMaterial>();
        bounce->bounciness = 0.6f;
        auto sphere = ball->addComponent<SphereCollider>();
        sphere->setRadius(content::kBallRadius);
        sphere->setMaterial(bounce);
        auto ballBody = ball->addComponent<PhysicsBody>();
        ballBody->continuousCollision = true;
        moving_.push_back(ball);

        // The table runs along z: the cars start on both halves, facing the far goals.
        auto player = car({-20, 1, 0}, 0);
        player->setInputs(0.8f, 0.3f, 0);
        const Vec3 starts[] = {{-12, 1, -30}, {8, 1, -25}, {-6, 1, 30}, {14, 1, 34}, {0, 1, 40}};
        for (int i = 0; i < computerCars; ++i) {
            auto driver = car(starts[i], i < 2 ? 0.0f : 180.0f)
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
    // Whether the ball and every car are still on the table top.
    bool onTable() const {
        for (const auto& o : moving_) {
            Vec3 p = o->transform().position();
            if (p.y < -1 || std::abs(p.x) > content::arena::kHalfWidth + 2) return false;
        }
        return true;
    }

private:
    Ref<VehicleController> car(Vec3 position, float heading) {
        auto o = engine_.createObject("Car");
        o->transform().setPositionAndRotation(position, Quat::euler(0, heading, 0));
        o->addComponent<BoxCollider>()->setSize({2, 1, 4});
        o->addComponent<PhysicsBody>()->setMass(1.5f);
        moving_.push_back(o);
        return o->addComponent<VehicleController>();
    }

    Engine engine_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<Ref<GameObject>> moving_;
};

// One headless 1/60 s frame, which is one fixed physics step, with 0 to 5 computer cars: the
// difference between the counts is what each added car costs.
void BM_MatchStep(benchmark::State& state) {
    Match match(static_cast<int>(state.range(0)));
    match.engine().runSeconds(2);  // cars settled and under way
    if (!match.onTable()) state.SkipWithError("the match left the table");
    for (auto _ : state) match.engine().step();
}
BENCHMARK(BM_MatchStep)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
