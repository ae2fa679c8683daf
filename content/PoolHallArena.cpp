#include <cmath>
#include <string>

#include "content/ArenaKit.h"
#include "content/ArenaPicture.h"
#include "content/Arenas.h"
#include "content/GameplayTemplates.h"
#include "content/VisualKit.h"
#include "game/arena/PlayerScoreHandler.h"
#include "game/arena/RespawnBallOutOfBounds.h"
#include "game/arena/RespawnPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerEvent.h"
#include "platform/ui/Paint.h"

namespace cs::content {
namespace {

using namespace arena;
using namespace visual;

// A pool table: low cushions and no lid, six pockets through which the ball drops onto a
// ball-return chute under the table. The chutes run the ball in under the middle of the
// table, into the "underTable" space, from where it is lifted back over the pitch.
constexpr float kCushionHeight = 4;
constexpr float kCornerPocketFrom = 45;  // the side cushions stop here; the corner is open
constexpr float kEndCushionTo = 25;      // the end cushions run from the goal to here
constexpr float kSidePocketHalf = 4;     // the side pockets' half length along the table
constexpr float kFloorY = -60;

struct Pocket {
    Vec3 at;        // centre of the hole on the cloth
    float radius;   // of the drawn hole
    Vec3 downhill;  // the chute's fall, towards the middle of the table
};

std::vector<Pocket> pockets() {
    std::vector<Pocket> out;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            Vec3 at{sx * 29.5f, 0, sz * 49};
            Vec3 to{sx * 18, 0, sz * 38};
            out.push_back({at, 4.6f, (to - at).normalized()});
        }
        out.push_back({{sx * 31.5f, 0, 0}, 4.2f, {-sx, 0, 0}});
    }
    return out;
}

void buildCloth(Engine& e, GameObject& table) {
    auto felt = feltSurface();
    // The cloth in pieces round the holes: the middle, the strips beside the side pockets,
    // and the floors of both goals.
    box(e, &table, "Pitch", {0, -0.5f, 0}, {52, 1, 2 * kHalfLength + 4}, nullptr, felt);
    for (float end : {-1.0f, 1.0f})
        box(e, &table, end < 0 ? "GoalFloorNear" : "GoalFloorFar",
            {0, -0.5f, end * (kHalfLength + 2 + (kGoalDepth + 2) / 2)},
            {2 * kGoalHalfWidth + 2, 1, kGoalDepth + 2}, nullptr, felt);
    for (float sx : {-1.0f, 1.0f}) {
        const char* side = sx < 0 ? "Left" : "Right";
        box(e, &table, std::string("ClothInner") + side, {sx * 27.5f, -0.5f, 0},
            {3, 1, 2 * kCornerPocketFrom}, nullptr, felt);
        for (float sz : {-1.0f, 1.0f}) {
            float len = kCornerPocketFrom - kSidePocketHalf;
            box(e, &table, std::string("ClothOuter") + side + (sz < 0 ? "Near" : "Far"),
                {sx * 31.5f, -0.5f, sz * (kSidePocketHalf + len / 2)}, {5, 1, len}, nullptr, felt);
        }
    }
}

void buildCushions(Engine& e, GameObject& table) {
    auto rubber = woodBorder(0.7f);
    float len = kCornerPocketFrom - kSidePocketHalf;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            box(e, &table,
                std::string("Border") + (sx < 0 ? "Left" : "Right") + (sz < 0 ? "Near" : "Far"),
                {sx * (kHalfWidth + 1), kCushionHeight / 2, sz * (kSidePocketHalf + len / 2)},
                {2, kCushionHeight, len}, "Edges", rubber);
    // The goals stand taller than the cushions, so the end walls stop at the lintel's foot.
    buildGoals(e, table, kCushionHeight, rubber, kHalfWidth + 2 - kEndCushionTo);
}

void buildPocketBacks(Engine& e, GameObject& table) {
    // Leather backs close each pocket on its outer sides, from the cushion tops down to the
    // chute, so a ball that rolls in drops instead of running on out of the corner.
    auto leather = woodBorder(0.1f);
    const float top = kCushionHeight, bottom = -9, h = top - bottom, y = (top + bottom) / 2;
    for (float sx : {-1.0f, 1.0f}) {
        const char* side = sx < 0 ? "Left" : "Right";
        for (float sz : {-1.0f, 1.0f}) {
            std::string corner = std::string(side) + (sz < 0 ? "Near" : "Far");
            box(e, &table, "PocketBackSide" + corner, {sx * 34.5f, y, sz * 50}, {1, h, 11}, "Edges",
                leather);
            box(e, &table, "PocketBackEnd" + corner, {sx * 30, y, sz * 54.5f}, {10, h, 1}, "Edges",
                leather);
        }
        box(e, &table, std::string("PocketBackMiddle") + side, {sx * 34.5f, y, 0},
            {1, h, 2 * kSidePocketHalf + 1}, "Edges", leather);
    }
}

void buildBallReturn(Engine& e, GameObject& table) {
    // A slick plate under each pocket, tilted down towards the middle: a ball that cannot
    // spin yet (a free kick not yet touched) slides down it all the same.
    auto slick = std::make_shared<PhysicsMaterial>();
    slick->name = "ball-return";
    slick->dynamicFriction = slick->staticFriction = 0.02f;
    slick->frictionCombine = CombineRule::Minimum;
    int n = 0;
    for (const Pocket& p : pockets()) {
        Vec3 fall = (p.downhill * std::cos(0.45f) + Vec3{0, -std::sin(0.45f), 0}).normalized();
        auto chute = box(e, &table, "Chute" + std::to_string(n++), {}, {11, 1, 22}, nullptr, slick);
        chute->transform().setRotation(Quat::lookRotation(fall));
        chute->transform().setPosition(p.at + Vec3{0, -8, 0} + fall * 6);
    }
    // The ball runs off the chutes into the space under the middle of the table. The hall
    // keeps a tally of the balls potted on its table.
    auto under = trigger(e, nullptr, "UnderTable", {0, -17, 0}, {46, 6, 86}, "underTable");
    auto tally = e.createObject("PotTally")->addComponent<PlayerScoreHandler>();
    auto potted = under->addComponent<TriggerEvent>();
    potted->tag = "Balls";
    potted->addAction(tally, "SetScore", OpArg{int32_t{1}});
    // Cars that fall into a pocket, or off the table anywhere, are caught just below it.
    auto cars = trigger(e, nullptr, "CarOutOfBounds", {0, -4, 0}, {400, 4, 400});
    cars->addComponent<RespawnPlayer>();
    // A ball knocked over the cushions is caught round the table, clear of the pockets.
    struct Slab {
        Vec3 at;
        Vec3 size;
    } slabs[] = {{.at = {-140, 0, 0}, .size = {204, 12, 600}},
                 {.at = {140, 0, 0}, .size = {204, 12, 600}},
                 {.at = {0, 0, -160}, .size = {76, 12, 207}},
                 {.at = {0, 0, 160}, .size = {76, 12, 207}}};
    for (const Slab& s : slabs) {
        auto ring = trigger(e, nullptr, "BallOutOfBounds", s.at + Vec3{0, -8, 0}, s.size);
        ring->addComponent<RespawnBallOutOfBounds>();
    }
}

// ---- the look ----

void dressTable(Engine& e, GameObject& table) {
    auto cloth = material("pool-cloth", Color::white(), "cloth-green", 0.04f);
    auto rail = material("pool-rail", Color::white(), "wood-mahogany", 0.55f);
    auto pocket = material("pool-pocket", {0.02f, 0.02f, 0.02f, 1}, {}, 0, true);
    auto leather = material("pool-leather", {0.22f, 0.12f, 0.06f, 1}, {}, 0.5f);
    auto brass = material("brass", {0.86f, 0.68f, 0.3f, 1}, {}, 0.9f);
    auto pearl = material("pearl", {0.96f, 0.94f, 0.88f, 1}, {}, 0.8f);
    auto mat = material("goal-mat", {0.1f, 0.1f, 0.11f, 1}, {}, 0.1f);

    // One cloth over the whole bed; the holes are drawn over it.
    part(e, &table, "ClothTop", {0, -0.5f, 0},
         boxMesh({2 * kHalfWidth + 4, 1, 2 * kHalfLength + 4}), cloth, false);
    for (const auto& child : table.transform().children()) {
        GameObject& g = *child;
        const std::string& n = g.name();
        Vec3 s = colliderSize(g);
        if (n.rfind("GoalFloor", 0) == 0) draw(g, boxMesh(s), mat, false);
        if (n.rfind("Border", 0) == 0)
            draw(g, roundMesh(s, 0.6f), cloth);  // cushions wear the bed's cloth
    }
    int k = 0;
    for (const Pocket& p : pockets()) {
        std::string id = std::to_string(k++);
        part(e, &table, "PocketRim" + id, p.at + Vec3{0, 0.03f, 0},
             mesh("pocket-rim" + std::to_string(p.radius),
                  [r = p.radius] { return Mesh::cylinderY(r + 0.7f, 0.06f, 32); }),
             brass, false);
        part(e, &table, "Pocket" + id, p.at + Vec3{0, 0.06f, 0},
             mesh("pocket" + std::to_string(p.radius),
                  [r = p.radius] { return Mesh::cylinderY(r, 0.06f, 32); }),
             pocket, false);
        // The leather net that hangs below.
        part(e, &table, "PocketNet" + id, p.at + Vec3{0, -3, 0},
             mesh("pocket-net" + std::to_string(p.radius),
                  [r = p.radius] { return Mesh::cylinderY(r * 0.8f, 5, 16); }),
             leather, false);
    }
    dressGoals(e, table, material("post", {0.97f, 0.97f, 0.95f, 1}, {}, 0.6f));
    // Pool halls change their cloth and rails between frames.
    randomDressing(table, cloth, {"cloth-green", "cloth-blue", "cloth-red"}, rail,
                   {"wood-mahogany", "wood-rosewood", "wood-ebony"});

    // The rail round the cushions, the sights on it, the carcass and six legs.
    auto frame = e.createObject("TableFrame");
    for (float sx : {-1.0f, 1.0f}) {
        part(e, frame.get(), "RailSide", {sx * 36.5f, 2.7f, 0}, roundMesh({5, 2.6f, 124}, 0.8f),
             rail);
        for (int i = -3; i <= 3; ++i)
            if (i != 0)
                part(e, frame.get(), "Sight", {sx * 36.5f, 4.05f, i * 14.5f},
                     mesh("sight", [] { return Mesh::cylinderY(0.55f, 0.1f, 4); }), pearl, false);
    }
    for (float sz : {-1.0f, 1.0f}) {
        for (float sx : {-1.0f, 1.0f})
            part(e, frame.get(), "RailEnd", {sx * 25.5f, 2.7f, sz * 58.5f},
                 roundMesh({23, 2.6f, 9}, 0.8f), rail);
        for (int i = -1; i <= 1; i += 2)
            part(e, frame.get(), "Sight", {i * 22.0f, 4.05f, sz * 58.5f},
                 mesh("sight", [] { return Mesh::cylinderY(0.55f, 0.1f, 4); }), pearl, false);
    }
    part(e, frame.get(), "Carcass", {0, -5.5f, 0}, roundMesh({78, 10, 126}, 1.5f), rail);
    auto legMesh = mesh("pool-leg", [] { return Mesh::cylinderY(3.6f, -kFloorY - 10, 12); });
    auto footMesh = mesh("pool-foot", [] { return Mesh::cylinderY(5, 4, 16); });
    for (float x : {-32.0f, 32.0f})
        for (float z : {-55.0f, 0.0f, 55.0f}) {
            part(e, frame.get(), "Leg", {x, (kFloorY - 10) / 2, z}, legMesh, rail);
            part(e, frame.get(), "Foot", {x, kFloorY + 2, z}, footMesh, brass);
        }
}

void dressRoom(Engine& e) {
    auto room = e.createObject("Room");
    part(e, room.get(), "Floor", {0, kFloorY, 0},
         mesh("floor", [] { return Mesh::plane(700, 700, 10); }),
         material("pool-floor", {0.55f, 0.42f, 0.38f, 1}, "planks", 0.25f), false);
    part(e, room.get(), "Carpet", {0, kFloorY + 0.1f, 0},
         mesh("pool-carpet", [] { return Mesh::plane(190, 250, 1); }),
         material("pool-carpet", {0.12f, 0.2f, 0.16f, 1}, {}, 0.0f), false);
    auto panelling = material("panelling", {0.62f, 0.45f, 0.38f, 1}, "wood-walnut", 0.35f);
    auto paper = material("wallpaper", {0.38f, 0.12f, 0.1f, 1}, "plaster", 0.05f);
    for (const auto& w : roomWalls(60, 260)) {
        part(e, room.get(), "Wall", w.at, boxMesh(w.size), paper, false);
        // Wainscot panels up to the dado rail.
        Vec3 low{std::max(w.size.x, 6.0f), 50, std::max(w.size.z, 6.0f)};
        part(e, room.get(), "Wainscot", {w.at.x * 0.985f, kFloorY + 25, w.at.z * 0.985f},
             boxMesh(low), panelling, false);
    }
    // The long lamp over the table: a green shade with three glowing bulbs beneath.
    auto shade = material("pool-shade", {0.05f, 0.3f, 0.14f, 1}, {}, 0.8f);
    auto glow = material("glow", {1.0f, 0.93f, 0.75f, 1}, {}, 0, true);
    auto cord = material("cord", {0.1f, 0.1f, 0.1f, 1});
    auto lamp = e.createObject("Lamp", room.get());
    lamp->transform().setPosition({0, 44, 0});
    part(e, lamp.get(), "Shade", {0, 2, 0}, roundMesh({14, 4, 80}, 1.5f), shade, false);
    for (float z : {-26.0f, 0.0f, 26.0f})
        part(e, lamp.get(), "Bulb", {0, -0.1f, z},
             mesh("pool-bulb", [] { return Mesh::cylinderY(5, 0.3f, 24); }), glow, false);
    for (float z : {-34.0f, 34.0f})
        part(e, lamp.get(), "Chain", {0, 60, z},
             mesh("cord", [] { return Mesh::cylinderY(0.3f, 110, 6); }), cord, false);
    // A cue rack and a bead scoreboard on the far wall, a bar counter down one side.
    auto brass = material("brass", {0.86f, 0.68f, 0.3f, 1}, {}, 0.9f);
    auto rackWood = material("pool-rail", Color::white(), "wood-mahogany", 0.55f);
    part(e, room.get(), "CueRack", {-80, 10, 255}, boxMesh({70, 6, 4}), rackWood, false);
    part(e, room.get(), "CueRackTop", {-80, 70, 255}, boxMesh({70, 6, 4}), rackWood, false);
    auto cueMesh = mesh("cue", [] { return Mesh::cylinderY(0.7f, 66, 8); });
    auto cueWood = material("cue", {0.92f, 0.78f, 0.5f, 1}, "wood-oak", 0.5f);
    for (int i = 0; i < 7; ++i)
        part(e, room.get(), "Cue", {-107.0f + 9 * i, 40, 252}, cueMesh, cueWood, false);
    part(e, room.get(), "Scoreboard", {90, 45, 255}, boxMesh({110, 36, 3}), rackWood, false);
    const Color beads[] = {{0.9f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.9f, 1}};
    for (int row = 0; row < 2; ++row) {
        part(e, room.get(), "Wire", {90, 38.0f + 14 * row, 253},
             mesh("wire", [] { return Mesh::cylinderX(0.2f, 100, 6); }), brass, false);
        for (int b = 0; b < 9; ++b)
            part(e, room.get(), "Bead",
                 {50.0f + 5.5f * b + (b > 4 ? 30 : 0), 38.0f + 14 * row, 252},
                 mesh("bead", [] { return Mesh::sphere(2, 8, 12); }),
                 material("bead" + std::to_string(row), beads[row], {}, 0.7f), false);
    }
    part(e, room.get(), "Bar", {-235, kFloorY + 22, 0}, roundMesh({30, 44, 220}, 2), panelling,
         false);
    part(e, room.get(), "BarTop", {-232, kFloorY + 45, 0}, roundMesh({38, 3, 226}, 1), rackWood,
         false);
    for (int i = 0; i < 5; ++i) {
        float z = -80.0f + 40 * i;
        part(e, room.get(), "Stool", {-205, kFloorY + 15, z},
             mesh("stool-leg", [] { return Mesh::cylinderY(1, 30, 8); }), brass, false);
        part(e, room.get(), "StoolSeat", {-205, kFloorY + 31, z},
             mesh("stool-seat", [] { return Mesh::cylinderY(7, 3, 20); }),
             material("stool-seat", {0.45f, 0.06f, 0.06f, 1}, {}, 0.4f), false);
    }
}

}  // namespace

// Pool cloth in a mahogany frame, with its six pockets.
Picture paintPoolHall() {
    TablePictureStyle s{.back = {0.2f, 0.13f, 0.1f, 1},
                        .frame = {0.38f, 0.1f, 0.05f, 1},
                        .pitch = {0.06f, 0.52f, 0.3f, 1},
                        .lines = {0.9f, 0.95f, 0.9f, 0.8f}};
    s.features = [](RgbaImage& img, int x, int y, float px, float py) {
        for (float cx : {-kPictureHalfLength, 0.f, kPictureHalfLength})
            for (float cy : {-kPictureHalfWidth, kPictureHalfWidth}) {
                float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
                paint::blend(img, x, y, {0.85f, 0.7f, 0.3f, 1}, paint::clamp01(13.5f - d));
                paint::blend(img, x, y, {0.02f, 0.02f, 0.02f, 1}, paint::clamp01(11 - d));
            }
    };
    return paintTablePicture(s);
}

std::vector<Ref<GameObject>> buildPoolHall(Engine& e) {
    auto table = e.createObject("Table");
    buildCloth(e, *table);
    buildCushions(e, *table);
    buildPocketBacks(e, *table);
    buildBallReturn(e, *table);
    buildFarOutCatch(e, -120);
    dressTable(e, *table);
    dressRoom(e);
    return levelTemplates(e);
}

}  // namespace cs::content
