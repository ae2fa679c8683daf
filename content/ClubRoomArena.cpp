#include "content/ArenaKit.h"
#include "content/ArenaPicture.h"
#include "content/Arenas.h"
#include "content/GameplayTemplates.h"
#include "content/GameplayVisuals.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RespawnPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Paint.h"

namespace cs::content {
namespace {

using namespace arena;

// Walls and a ceiling 12 up keep the ball in play; nothing leaves the club table in play.
constexpr float kWallHeight = 12;

}  // namespace

// Green felt in a walnut frame, on the club room's light floor.
Picture paintClubRoom() {
    return paintTablePicture({.back = {0.93f, 0.8f, 0.62f, 1},
                              .frame = {0.55f, 0.31f, 0.14f, 1},
                              .pitch = {0.13f, 0.45f, 0.19f, 1},
                              .lines = {0.93f, 0.95f, 0.9f, 1}});
}

std::vector<Ref<GameObject>> buildClubRoom(Engine& e) {
    auto table = e.createObject("Table");
    auto felt = feltSurface();
    auto wood = woodBorder();
    box(e, table.get(), "Pitch", {0, -0.5f, 0}, {2 * kHalfWidth + 4, 1, kFloorLength}, nullptr,
        felt);
    for (float side : {-1.0f, 1.0f})
        box(e, table.get(), side < 0 ? "BorderLeft" : "BorderRight",
            {side * (kHalfWidth + 1), kWallHeight / 2, 0}, {2, kWallHeight, 2 * kHalfLength + 4},
            "Edges", wood);
    buildGoals(e, *table, kWallHeight, wood);
    box(e, table.get(), "Ceiling", {0, kWallHeight + 0.5f, 0},
        {2 * kHalfWidth + 4, 1, kFloorLength}, "Edges");
    // Whatever gets out all the same (pushed through, placed outside) falls past the table
    // top into this and is put back.
    auto out = trigger(e, nullptr, "OutOfBounds", {0, -20, 0}, {600, 30, 600});
    out->addComponent<RespawnBallOutOfBounds>();
    out->addComponent<RespawnPlayer>();
    buildFarOutCatch(e, -120);
    dressClubRoom(e, *table);
    return levelTemplates(e);
}

}  // namespace cs::content
