#include <cmath>
#include <string>

#include "content/ArenaKit.h"
#include "content/ArenaPicture.h"
#include "content/Arenas.h"
#include "content/GameplayTemplates.h"
#include "content/VisualKit.h"
#include "game/arena/BallComingBackToPlayer.h"
#include "game/arena/CutOffInput.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RestartGameOnPlaneCollision.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Paint.h"

namespace cs::content {
namespace {

using namespace arena;
using namespace visual;

// An arcade table: a glowing deck under a glass lid, with two gaps in each long rail. A ball
// or a car that goes through a gap drops to the hall's floor far below; the floor puts the
// ball back on its spot and restarts the level for the player's car.
constexpr float kWallHeight = 12;
constexpr float kGapFrom = 18, kGapTo = 34;  // each gap, along the table, on both halves
constexpr float kFloorY = -40;

void buildDeck(Engine& e, GameObject& table) {
    auto deck = feltSurface();
    deck->name = "deck";
    // The deck stops at the rails, so the gaps open onto the drop.
    box(e, &table, "Pitch", {0, -0.5f, 0}, {2 * kHalfWidth, 1, 2 * kHalfLength + 4}, nullptr, deck);
    for (float end : {-1.0f, 1.0f})
        box(e, &table, end < 0 ? "GoalFloorNear" : "GoalFloorFar",
            {0, -0.5f, end * (kHalfLength + 2 + (kGoalDepth + 2) / 2)},
            {2 * kGoalHalfWidth + 2, 1, kGoalDepth + 2}, nullptr, deck);
    auto rail = woodBorder(0.6f);
    rail->name = "steel-rail";
    const struct {
        const char* name;
        float from;
        float to;
    } segments[] = {{.name = "Near", .from = -(kHalfLength + 2), .to = -kGapTo},
                    {.name = "Mid", .from = -kGapFrom, .to = kGapFrom},
                    {.name = "Far", .from = kGapTo, .to = kHalfLength + 2}};
    for (float sx : {-1.0f, 1.0f})
        for (const auto& s : segments)
            box(e, &table, std::string("Border") + (sx < 0 ? "Left" : "Right") + s.name,
                {sx * (kHalfWidth + 1), kWallHeight / 2, (s.from + s.to) / 2},
                {2, kWallHeight, s.to - s.from}, "Edges", rail);
    buildGoals(e, table, kWallHeight, rail);
    box(e, &table, "Ceiling", {0, kWallHeight + 0.5f, 0}, {2 * kHalfWidth + 4, 1, kFloorLength},
        "Edges");

    auto floor = box(e, nullptr, "RestartPlane", {0, kFloorY - 0.5f, 0}, {900, 1, 900});
    // Whatever lands on the hall floor restarts the level, so nothing drives on it; leaving it
    // out of the navigation mesh saves nine tenths of the arena's bake.
    floor->getComponent<BoxCollider>()->navigationGround = false;
    floor->addComponent<RestartGameOnPlaneCollision>();
    floor->addComponent<RespawnBallOutOfBounds>();
}

// The free-kick levels get two ball volumes: the halfway line, which ends the shot each
// second time the ball crosses it, and the player's own goal area, which ends it the second
// time the ball gets back there, once per level.
void addFreeKickVolumes(Engine& e, GameObject& level) {
    auto line = e.createObject("HalfwayLine", &level);
    line->transform().setLocalPosition({0, kWallHeight / 2, 0});
    auto lineBox = line->addComponent<BoxCollider>();
    lineBox->size = {2 * kHalfWidth, kWallHeight, 2};
    lineBox->isTrigger = true;
    line->addComponent<CutOffInput>();
    auto back = e.createObject("OwnGoalArea", &level);
    back->transform().setLocalPosition({0, kWallHeight / 2, -(kHalfLength - 6)});
    auto backBox = back->addComponent<BoxCollider>();
    backBox->size = {2 * kHalfWidth, kWallHeight, 12};
    backBox->isTrigger = true;
    back->addComponent<BallComingBackToPlayer>();
}

std::vector<Ref<GameObject>> arcadeLevels(Engine& e) {
    std::vector<Ref<GameObject>> out;
    for (const Ref<GameObject>& shared : levelTemplates(e)) {
        std::string name = "Arcade" + shared->name();
        auto own = e.findTemplate(name);
        if (!own) {
            own = e.copyTemplate(*shared, name);
            auto lm = own->getComponent<LevelModel_Handler>();
            if (lm && lm->freeKickMode) addFreeKickVolumes(e, *own);
        }
        out.push_back(own);
    }
    return out;
}

// ---- the look ----

void dressTable(Engine& e, GameObject& table) {
    auto deck = material("arcade-deck", Color::white(), "neon-cyan", 0.5f);
    auto rail = material("arcade-rail", Color::white(), "metal-red", 0.8f);
    auto mat = material("goal-mat", {0.1f, 0.1f, 0.11f, 1}, {}, 0.1f);
    auto neon = material("neon-strip", {1, 0.25f, 0.85f, 1}, {}, 0, true);
    auto amber = material("neon-amber", {1, 0.7f, 0.1f, 1}, {}, 0, true);
    for (const auto& child : table.transform().children()) {
        GameObject& g = *child;
        const std::string& n = g.name();
        Vec3 s = colliderSize(g);
        if (n == "Pitch") draw(g, boxMesh(s), deck, false);
        if (n.rfind("GoalFloor", 0) == 0) draw(g, boxMesh(s), mat, false);
        if (n.rfind("Border", 0) == 0) {
            // A low steel rail with a neon tube along its top; glass above it to the lid.
            float bottom = -s.y / 2;
            draw(g, roundMesh({s.x, 3, s.z}, 0.4f, {0, bottom + 1.5f, 0}), rail);
            part(e, &g, "Neon", {0, bottom + 3.1f, 0}, boxMesh({0.6f, 0.3f, s.z - 0.4f}), neon,
                 false);
        }
    }
    // Amber lamps on posts at both ends of every gap.
    for (float sx : {-1.0f, 1.0f})
        for (float z : {-kGapTo, -kGapFrom, kGapFrom, kGapTo}) {
            part(e, &table, "GapPost", {sx * (kHalfWidth + 1), 2.5f, z},
                 mesh("gap-post", [] { return Mesh::cylinderY(0.9f, 5, 12); }),
                 material("arcade-post", Color::white(), "metal-yellow", 0.6f));
            part(e, &table, "GapLamp", {sx * (kHalfWidth + 1), 5.4f, z},
                 mesh("gap-lamp", [] { return Mesh::sphere(1, 8, 12); }), amber, false);
        }
    dressGoals(e, table, material("arcade-posts", {0.9f, 0.95f, 1, 1}, {}, 0.9f));
    // Every match lights the deck and paints the rails anew.
    randomDressing(table, deck, {"neon-cyan", "neon-magenta", "neon-lime"}, rail,
                   {"metal-red", "metal-yellow", "metal-blue"});

    // The cabinet under the deck on four chrome legs, a glowing skirt round it.
    auto chrome = material("chrome", {0.8f, 0.82f, 0.88f, 1}, {}, 1.0f);
    auto frame = e.createObject("TableFrame");
    part(e, frame.get(), "Cabinet", {0, -4, 0}, roundMesh({68, 7, 126}, 1), rail);
    part(e, frame.get(), "Skirt", {0, -7.6f, 0}, boxMesh({69, 0.4f, 127}),
         material("neon-cyan", {0.2f, 0.95f, 1, 1}, {}, 0, true), false);
    auto legMesh = mesh("arcade-leg", [] { return Mesh::cylinderY(2.2f, -kFloorY - 7, 16); });
    for (float x : {-28.0f, 28.0f})
        for (float z : {-56.0f, 56.0f})
            part(e, frame.get(), "Leg", {x, (kFloorY - 7) / 2, z}, legMesh, chrome);
}

void dressHall(Engine& e) {
    auto hall = e.createObject("Room");
    part(e, hall.get(), "Floor", {0, kFloorY, 0},
         mesh("arcade-floor", [] { return Mesh::plane(700, 700, 14); }),
         material("arcade-carpet", Color::white(), "arcade-carpet", 0.1f), false);
    auto wall = material("arcade-wall", {0.1f, 0.08f, 0.18f, 1}, "plaster", 0.1f);
    for (const auto& w : roomWalls(80, 240))
        part(e, hall.get(), "Wall", w.at, boxMesh(w.size), wall, false);
    // Rows of arcade cabinets down both long walls, each with a lit screen and marquee.
    const Color screens[] = {
        {0.2f, 0.9f, 1, 1}, {1, 0.3f, 0.7f, 1}, {0.6f, 1, 0.3f, 1}, {1, 0.8f, 0.2f, 1}};
    auto body = material("cabinet", {0.12f, 0.12f, 0.16f, 1}, {}, 0.5f);
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 7; ++i) {
            float z = -180.0f + 60 * i;
            Color c = screens[(i + (side > 0 ? 1 : 0)) % 4];
            std::string tint = std::to_string(i % 4) + (side > 0 ? "r" : "l");
            auto cab = e.createObject("Cabinet", hall.get());
            cab->transform().setPosition({side * 230, kFloorY, z});
            part(e, cab.get(), "Body", {0, 30, 0}, roundMesh({24, 60, 26}, 1.5f), body, false);
            part(e, cab.get(), "Screen", {-side * 12.2f, 38, 0}, boxMesh({0.5f, 16, 18}),
                 material("screen" + tint, c, {}, 0, true), false);
            part(e, cab.get(), "Marquee", {-side * 12.2f, 54, 0}, boxMesh({0.5f, 6, 22}),
                 material("marquee" + tint, {c.r * 0.8f + 0.2f, c.g * 0.8f + 0.2f, 0.9f, 1}, {}, 0,
                          true),
                 false);
        }
    // Neon tubes framing the far wall and a glowing score board over it.
    auto pink = material("neon-strip", {1, 0.25f, 0.85f, 1}, {}, 0, true);
    auto cyan = material("neon-cyan", {0.2f, 0.95f, 1, 1}, {}, 0, true);
    for (float y : {10.0f, 120.0f})
        part(e, hall.get(), "Tube", {0, y, 256}, boxMesh({400, 2, 2}), y > 50 ? pink : cyan, false);
    for (float x : {-200.0f, 200.0f})
        part(e, hall.get(), "Tube", {x, 65, 256}, boxMesh({2, 112, 2}), cyan, false);
    part(e, hall.get(), "Scoreboard", {0, 80, 255}, boxMesh({160, 46, 3}),
         material("scoreboard", {0.05f, 0.05f, 0.08f, 1}, {}, 0.5f), false);
    for (int i = 0; i < 8; ++i)
        part(e, hall.get(), "Bulb", {-63.0f + 18 * i, 80, 253},
             mesh("score-bulb", [] { return Mesh::sphere(5, 8, 12); }), i % 2 ? pink : cyan, false);
    // Round lights in the black ceiling.
    for (float x : {-120.0f, 0.0f, 120.0f})
        for (float z : {-120.0f, 0.0f, 120.0f})
            part(e, hall.get(), "CeilingLight", {x, 150, z},
                 mesh("ceiling-light", [] { return Mesh::cylinderY(10, 1, 24); }),
                 material("glow", {1.0f, 0.93f, 0.75f, 1}, {}, 0, true), false);
}

}  // namespace

// A dark deck with glowing lines on a chequered hall floor; the gaps in both long rails are
// striped in warning colours and the frame glows.
Picture paintArcade() {
    TablePictureStyle s{.frame = {0.7f, 0.72f, 0.8f, 1},
                        .pitch = {0.06f, 0.08f, 0.14f, 1},
                        .lines = {0.15f, 0.95f, 1, 1},
                        .lineStrength = 1};
    s.backdrop = [](float px, float py) {
        return (int(px + 400) / 24 + int(py + 400) / 24) % 2 ? Color{0.09f, 0.07f, 0.22f, 1}
                                                             : Color{0.06f, 0.05f, 0.16f, 1};
    };
    s.features = [](RgbaImage& img, int x, int y, float px, float py) {
        const float hx = kPictureHalfLength, hy = kPictureHalfWidth;
        for (float gx : {-hx * 0.48f, hx * 0.48f})
            if (std::fabs(px - gx) < 22 && std::fabs(py) > hy - 1 && std::fabs(py) < hy + 12) {
                bool band = int(px + py + 400) / 6 % 2;
                paint::blend(img, x, y,
                             band ? Color{1, 0.8f, 0.1f, 1} : Color{0.05f, 0.05f, 0.05f, 1}, 1);
            }
        float glow = std::fabs(tablePictureFrame(px, py));
        paint::blend(img, x, y, {1, 0.2f, 0.85f, 1}, paint::clamp01(1.5f - glow) * 0.9f);
    };
    return paintTablePicture(s);
}

std::vector<Ref<GameObject>> buildArcade(Engine& e) {
    auto table = e.createObject("Table");
    buildDeck(e, *table);
    buildFarOutCatch(e, -120);
    dressTable(e, *table);
    dressHall(e);
    return arcadeLevels(e);
}

}  // namespace cs::content
