/*
 * Static collision pieces shared by the tables are put together here from axis-aligned boxes.
 * Solid parts go through box, and trigger builds on it for volumes that only detect. buildGoals
 * lays out both ends by mirroring one set of sums with a sign of -1 or 1, and gives each net a
 * scoring component. buildFarOutCatch adds the last volume that returns balls and cars.
 */
#include "content/ArenaKit.h"

#include "game/arena/BallPortingDetection.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RespawnPlayer.h"
#include "platform/physics/Collider.h"

namespace cs::content::arena {

Ref<GameObject> box(Engine& e, GameObject* parent, const std::string& name, Vec3 center, Vec3 size,
                    const char* tag, PhysicsMaterialRef material) {
    auto g = e.createObject(name, parent);
    g->transform().setPosition(center);
    auto c = g->addComponent<BoxCollider>();
    c->size = size;
    c->material = std::move(material);
    // A null tag leaves the new object's own tag untouched.
    if (tag) g->setTag(tag);
    return g;
}

Ref<GameObject> trigger(Engine& e, GameObject* parent, const std::string& name, Vec3 center,
                        Vec3 size, const char* tag) {
    auto g = box(e, parent, name, center, size, tag);
    g->getComponent<BoxCollider>()->isTrigger = true;
    return g;
}

// Each call makes a new material; boxes handed the same reference share it.
PhysicsMaterialRef feltSurface() {
    auto felt = std::make_shared<PhysicsMaterial>();
    felt->name = "felt";
    felt->dynamicFriction = felt->staticFriction = 0.6f;
    return felt;
}

PhysicsMaterialRef woodBorder(float bounciness) {
    auto wood = std::make_shared<PhysicsMaterial>();
    wood->name = "wood-border";
    wood->bounciness = bounciness;
    wood->dynamicFriction = wood->staticFriction = 0.3f;
    return wood;
}

void buildGoals(Engine& e, GameObject& table, float h, const PhysicsMaterialRef& wood,
                float endWallGap) {
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.0f, 1.0f}) {
            // End walls on both sides of each goal mouth, short of the corner by the gap.
            float segment = kHalfWidth + 2 - kGoalHalfWidth - endWallGap;
            // With no gap a segment is 32 + 2 - 9 = 25 long and spans x 9 to 34. A gap trims only
            // the corner end, so the mouth stays 18 wide.
            box(e, &table,
                std::string(end < 0 ? "BorderNear" : "BorderFar") + (side < 0 ? "Left" : "Right"),
                {side * (kGoalHalfWidth + segment / 2), h / 2, end * (kHalfLength + 1)},
                {segment, h, 2}, "Edges", wood);
        }
    for (float end : {-1.0f, 1.0f}) {
        std::string goal = end < 0 ? "GoalNear" : "GoalFar";
        // At h = 12 the lintel fills y 7 to 12; at 7 or less its height would be zero or negative.
        if (h > kGoalHeight)
            box(e, &table, goal + "Lintel", {0, (kGoalHeight + h) / 2, end * (kHalfLength + 1)},
                {2 * kGoalHalfWidth, h - kGoalHeight, 2}, "Edges", wood);
        float mid = end * (kHalfLength + 2 + kGoalDepth / 2);
        box(e, &table, goal + "Back", {0, kGoalHeight / 2, end * (kHalfLength + 3 + kGoalDepth)},
            {2 * kGoalHalfWidth + 2, kGoalHeight, 2}, "Edges", wood);
        for (float side : {-1.0f, 1.0f})
            box(e, &table, goal + (side < 0 ? "SideLeft" : "SideRight"),
                {side * (kGoalHalfWidth + 1), kGoalHeight / 2, mid},
                {2, kGoalHeight, kGoalDepth + 2}, "Edges", wood);
        box(e, &table, goal + "Roof", {0, kGoalHeight + 0.5f, mid},
            {2 * kGoalHalfWidth + 2, 1, kGoalDepth + 2}, "Edges", wood);
        // The scoring volume sits inside the net, so a ball on the line has not scored yet.
        auto mouth =
            trigger(e, &table, goal + "Mouth", {0, kGoalHeight / 2, end * (kHalfLength + 2 + 3.5f)},
                    {2 * kGoalHalfWidth, kGoalHeight, 5}, "Ports");
        auto scorer = mouth->addComponent<BallPortingDetection>();
        // The flags name the goal's owner: friendly cars push towards +z, the NPC goal.
        scorer->isNPCGoal = end > 0;
        scorer->isPlayerGoal = end < 0;
    }
}

void buildFarOutCatch(Engine& e, float y) {
    // The slab is 40 thick around y, so -120 covers -140 to -100.
    auto catchAll = trigger(e, nullptr, "FarOutOfBounds", {0, y, 0}, {4000, 40, 4000});
    catchAll->addComponent<RespawnBallOutOfBounds>();
    catchAll->addComponent<RespawnPlayer>();
}

}  // namespace cs::content::arena
