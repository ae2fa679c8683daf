#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/core/BoundCall.h"
#include "platform/core/Log.h"
#include "platform/physics/TriggerEvent.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/vehicle/CarAnimatorDriver.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

// Loads every scene the content registers with every template, as a player's run would, and
// checks the wiring the game code takes on trust: bound calls, references and the objects the
// code looks up by name, path or tag.

namespace {

constexpr int kMainMenu = 0;

void collect(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (const auto& c : g.transform().children()) collect(*c, out);
}

// Every object of the scene and of every template, inactive ones included.
std::vector<GameObject*> everyObject(const Engine& e) {
    std::vector<GameObject*> out;
    for (const auto& r : e.roots()) collect(*r, out);
    for (const auto& t : e.templates()) collect(*t, out);
    return out;
}

GameObject* objectOf(Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return c->hasOwner() ? &c->gameObject() : nullptr;
    return nullptr;
}

std::string describe(Object* o) {
    GameObject* g = objectOf(o);
    std::string text = g ? g->path() : "(no object)";
    if (auto* c = dynamic_cast<Component*>(o)) text += std::string(" (") + c->typeName() + ")";
    return text;
}

struct FieldRef {
    std::string field;  // Type.field, or Type.field[i] for a list
    std::string type;   // Type.field without the index
    std::shared_ptr<Object> target;
    const BoundCall* call = nullptr;  // when the list is of bound calls
};

// Every reference a component's fields() lists, bound calls with their operation.
class RefLister final : public FieldVisitor {
public:
    explicit RefLister(Component& c) : type_(c.typeName()) { c.fields(*this); }
    std::vector<FieldRef> refs;

    void visit(const char* name, RefSlot& slot) override {
        refs.push_back({type_ + "." + name, type_ + "." + name, slot.get()});
    }
    void visit(const char* name, RefListSlot& slot) override {
        const auto* calls = dynamic_cast<BoundCallTargets*>(&slot);
        for (size_t i = 0; i < slot.size(); ++i)
            refs.push_back({type_ + "." + name + "[" + std::to_string(i) + "]", type_ + "." + name,
                            slot.get(i), calls ? &calls->calls()[i] : nullptr});
    }

private:
    std::string type_;
};

// Unsets every reference a component's fields() lists.
class RefClearer final : public FieldVisitor {
public:
    void visit(const char*, RefSlot& slot) override { slot.set(nullptr); }
    void visit(const char*, RefListSlot& slot) override {
        for (size_t i = 0; i < slot.size(); ++i) slot.set(i, nullptr);
    }
};

// References the game fills in itself while it plays (or that nothing reads), so a freshly
// built scene or template leaves them unset. Every other reference must be wired.
const std::set<std::string> kFilledInPlay = {
    // The level sets these on what it spawns.
    "BallShotTimerHandler.timerText", "TimerScript.timerText", "CameraFollow.target",
    "CameraFollow.alsoShow", "RelocatePlayer.spawnPosition", "GameplayScript_Handler.currentBall",
    "GameplayScript_Handler.currentLevelModel", "GameplayScript_Handler.playerRef",
    "LevelModel_Handler.NPCFriendlyCar1", "LevelModel_Handler.NPCFriendlyCar2",
    "LevelModel_Handler.NPCFriendlyCar3", "LevelModel_Handler.playerFriendlyCar1",
    "LevelModel_Handler.playerFriendlyCar2",
    // Components find these on their own object or in the scene when they start.
    "DualStickShooterCharaMotor.cameraTransform", "DualStickShooterCharaMotor.rb",
    "SimpleCarAI_Handler.currentAgent", "GameplayScript_Handler.rewardedAd",
    // What the car last touched, which ball it chases: play decides.
    "PortingStatus.lastCollidedWith", "SimpleCarAI_Handler.currentTarget",
    "VehicleAIController.chaseTarget",
    // Kept with the scene data; no code reads them.
    "BallPortingDetection.ballSpawnPoint", "GameplayScript_Handler.spinnerImage",
    "SoundManager.CurrentAudioListener"};

bool hasTag(const Engine& e, const std::string& tag) {
    for (GameObject* g : everyObject(e))
        if (g->compareTag(tag)) return true;
    return false;
}

// The tags worn in any scene of a run, templates included.
const std::set<std::string>& tagsOfEveryScene() {
    static const std::set<std::string> tags = [] {
        std::set<std::string> out;
        for (int scene = 0; scene < 4; ++scene) {
            GameplayWorld w;
            w.engine().boot(scene);
            for (GameObject* g : everyObject(w.engine())) out.insert(g->tag());
        }
        return out;
    }();
    return tags;
}

class EveryScene : public ::testing::TestWithParam<int> {
protected:
    // One engine at a time: the run over every scene is made before any test's own.
    static void SetUpTestSuite() { tagsOfEveryScene(); }
    void SetUp() override { w.engine().boot(GetParam()); }
    Engine& e() { return w.engine(); }
    bool gameplay() const { return GetParam() != kMainMenu; }

    LogCapture log;  // before the world, so it sees the build
    GameplayWorld w;
};

std::string sceneName(const ::testing::TestParamInfo<int>& p) {
    const char* names[] = {"MainMenu", "ClubRoom", "PoolHall", "Arcade"};
    return names[p.param];
}

TEST_P(EveryScene, BuildsWithoutAnError) {
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.level != LogLevel::Error) << "error while building: " << line.text;
}

TEST_P(EveryScene, BoundCallsNameAnOperationOfTheirTarget) {
    int calls = 0;
    for (GameObject* g : everyObject(e()))
        for (const auto& c : g->components())
            for (const auto& r : RefLister(*c).refs) {
                if (!r.call) continue;
                ++calls;
                EXPECT_NE(resolveCall(*r.call), nullptr)
                    << g->path() << ": " << r.field << " calls " << r.call->operation << " on "
                    << (r.target ? describe(r.target.get()) : "nothing")
                    << ", which has no such operation for that argument";
            }
    EXPECT_GT(calls, 0);
}

TEST_P(EveryScene, ReferencesPointAtLiveObjectsThatOutliveThem) {
    for (GameObject* g : everyObject(e()))
        for (const auto& c : g->components())
            for (const auto& r : RefLister(*c).refs) {
                std::string where = g->path() + ": " + r.field;
                if (!r.target) {
                    EXPECT_TRUE(kFilledInPlay.count(r.type)) << where << " is unset";
                    continue;
                }
                EXPECT_TRUE(r.target->alive()) << where << " points at a destroyed object";
                GameObject* to = objectOf(r.target.get());
                ASSERT_NE(to, nullptr) << where;
                // Templates live for the whole run; a scene object goes with its scene.
                EXPECT_FALSE(g->isTemplate() && !to->isTemplate())
                    << where << " (a template) points at the scene's " << describe(r.target.get());
            }
}

TEST_P(EveryScene, LevelsCarsAndBallsAreTemplatesOfTheirKind) {
    if (!gameplay()) GTEST_SKIP() << "the menu has no levels";
    auto c = e().findObjectOfType<GameplayScript_Handler>();
    ASSERT_TRUE(c);
    ASSERT_FALSE(c->Levels.empty());
    for (const auto& level : c->Levels) {
        ASSERT_TRUE(level && level->isTemplate()) << "a level is not a template";
        auto lm = level->getComponent<LevelModel_Handler>();
        ASSERT_TRUE(lm) << level->path() << " has no LevelModel_Handler";
        EXPECT_FALSE(lm->cars.empty()) << level->path();
        EXPECT_FALSE(lm->balls.empty()) << level->path();
        for (const auto& car : lm->cars)
            EXPECT_TRUE(car && car->isTemplate() && car->compareTag("Player")) << level->path();
        for (const auto& ball : lm->balls)
            EXPECT_TRUE(ball && ball->isTemplate() && ball->compareTag("Balls")) << level->path();
        EXPECT_TRUE(lm->playerSpawnPoint) << level->path();
        EXPECT_TRUE(lm->ballSpawnPoint) << level->path();
    }
    ASSERT_TRUE(c->objDialoug);
    EXPECT_NE(c->objDialoug->findChild("OkButton"), nullptr) << "the autopilot presses it";
}

TEST_P(EveryScene, ObjectsTheCodeLooksUpExist) {
    EXPECT_FALSE(e().findAllWithTag("MainCamera").empty());
    if (!gameplay()) return;
    // Goals show and hide these objects' children by position.
    const struct {
        const char* name;
        size_t children;
    } byName[] = {{.name = "Gameplay Buttons", .children = 4},
                  {.name = "Joystick-Move-Region", .children = 1},
                  {.name = "table_particales", .children = 3},
                  {.name = "Ball_effects", .children = 1}};
    for (const auto& n : byName) {
        auto g = e().find(n.name);
        ASSERT_TRUE(g) << "no active object named " << n.name;
        EXPECT_GE(g->transform().childCount(), n.children) << n.name;
    }
    // The touch sticks move their knobs.
    for (const char* path :
         {"Canvas/Joystick-Move-Region/MoveStick/Knob", "Canvas/Joystick-Aim-Region/AimStick/Knob"})
        EXPECT_TRUE(e().findPath(path)) << path;
    for (const char* tag : {"Edges", "Ports", "Balls", "Player", "AI"})
        EXPECT_TRUE(hasTag(e(), tag)) << "nothing is tagged " << tag;
}

TEST_P(EveryScene, TagsTheComponentsWaitForAreWorn) {
    // Components that act on touching, chasing or finding an object with a tag.
    const std::map<std::string, std::string> byType = {{"BallHiding", "underTable"},
                                                       {"PortingStatus", "Ports"},
                                                       {"RestartGameOnPlaneCollision", "Player"},
                                                       {"GetClosestBall", "Balls"},
                                                       {"SimpleCarAI_Handler", "Balls"}};
    std::vector<std::pair<std::string, std::string>> wanted;  // who, tag
    for (GameObject* g : everyObject(e())) {
        for (const auto& c : g->components())
            if (auto it = byType.find(c->typeName()); it != byType.end()) {
                // Templates serve every scene: one scene wearing the tag is enough for them.
                if (g->isTemplate())
                    EXPECT_TRUE(tagsOfEveryScene().count(it->second))
                        << g->path() << " (" << it->first << ") waits for " << it->second
                        << ", which no scene wears";
                else
                    wanted.emplace_back(g->path() + " (" + it->first + ")", it->second);
            }

        if (auto t = g->getComponent<TriggerEvent>(); t && !t->tag.empty())
            wanted.emplace_back(g->path(), t->tag);
        if (auto p = g->getComponent<ParticleSystem>(); p && !p->followTag.empty())
            wanted.emplace_back(g->path(), p->followTag);
        if (auto m = g->getComponent<ScreenMarker>(); m && !m->targetTag.empty())
            wanted.emplace_back(g->path(), m->targetTag);
    }
    for (const auto& [who, tag] : wanted)
        EXPECT_TRUE(hasTag(e(), tag)) << who << " waits for " << tag << ", which nothing wears";
}

TEST_P(EveryScene, AnimatedCarsDriveTheirOwnWheelsAndBody) {
    for (GameObject* g : everyObject(e())) {
        auto driver = g->getComponent<CarAnimatorDriver>();
        if (!driver) continue;
        EXPECT_EQ(driver->frontWheels.size(), 2u) << g->path();
        EXPECT_EQ(driver->rearWheels.size(), 2u) << g->path();
        auto own = [&](const Ref<GameObject>& part) {
            return part && part->transform().parent() == g;
        };
        for (const auto* list : {&driver->frontWheels, &driver->rearWheels})
            for (const auto& w : *list)
                EXPECT_TRUE(own(w)) << g->path() << " drives another's wheel";
        EXPECT_TRUE(own(driver->body)) << g->path();
    }
}

// A template copy remaps only the references fields() lists; one it misses would still point
// into the original. A copy whose listed references are all cleared must hold nothing else.
TEST_P(EveryScene, EveryReferenceOfAComponentIsListedInItsFields) {
    std::vector<std::pair<Object*, long>> counts;
    auto objects = everyObject(e());
    for (GameObject* g : objects) {
        counts.emplace_back(g, 0);
        for (const auto& c : g->components()) counts.emplace_back(c.get(), 0);
    }
    auto recount = [&] {
        for (auto& [o, n] : counts) n = o->weak_from_this().use_count();
    };
    recount();
    std::set<std::string> reported;
    for (GameObject* g : objects)
        for (const auto& c : g->components()) {
            auto copy = c->clone();
            RefClearer clear;
            copy->fields(clear);
            for (auto& [o, n] : counts)
                if (o->weak_from_this().use_count() != n &&
                    reported.insert(std::string(c->typeName()) + describe(o)).second)
                    ADD_FAILURE() << c->typeName() << " (on " << g->path()
                                  << ") holds a reference to " << describe(o)
                                  << " that its fields() does not list";
            copy.reset();
            recount();
        }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryScene, ::testing::Values(0, 1, 2, 3), sceneName);

}  // namespace
