/*
 * Gives objects that other code has already built their visible form: the table and the room round
 * it, the showroom, the cars, the ball, the particle effects and some screen controls. The
 * dressing functions find their targets by child or object name, then hang meshes and materials on
 * them or add decorative children. The hierarchy and its names must therefore exist before a call:
 * dressCar, for example, needs the Body, Cabin and Wheel children in place. Sizes come from
 * colliders for the pitch and cushions, from a table of shapes for the cars, and are fixed numbers
 * for the furniture.
 */
#include "content/GameplayVisuals.h"

#include <algorithm>
#include <string>

#include "content/GameplayTemplates.h"
#include "content/UiParts.h"
#include "content/VisualKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/CarAnimatorDriver.h"

namespace cs::content {
namespace {

using namespace visual;

// ---- the table and the room ----

constexpr float kCushionHeight = 2.6f;
// Height of the room's floor, with the playing surface near y = 0. The legs, skirting, rug and
// sideboard are all placed relative to it, so they follow when it changes; the window, pictures
// and lamps have heights of their own.
constexpr float kFloorY = -70;

// Draws the pitch and the cushions on the table's existing children, then builds the frame and the
// room as separate root objects. A child is picked by name, "Pitch" exactly or anything starting
// with "Border"; the loop leaves others undrawn. Pitch and cushion sizes follow the colliders, but
// frame and room use fixed numbers, so a pitch of another size needs those changed by hand.
void dressTable(Engine& e, GameObject& table) {
    auto felt = material("felt", Color::white(), "felt", 0.05f);
    auto wood = material("wood", Color::white(), "wood", 0.45f);
    for (const auto& child : table.transform().children()) {
        GameObject& g = *child;
        const std::string& n = g.name();
        Vec3 s = colliderSize(g);
        if (n == "Pitch") {
            // The table top beneath casts the same shadow, so the felt spares the sun's map.
            draw(g, boxMesh(s), felt, false);
        } else if (n.rfind("Border", 0) == 0) {
            // The collider reaches the ceiling; the cushion people see is low, the rest glass.
            float bottom = -s.y / 2;
            // The mesh is shifted down inside the collider so that both stand on the same base.
            // For a collider 12 high the bottom is at -6 and the cushion's centre at -4.7, so its
            // top ends at -3.4 in the child's own space.
            draw(g,
                 roundMesh({s.x, kCushionHeight, s.z}, 0.5f, {0, bottom + kCushionHeight / 2, 0}),
                 wood);
        }
    }
    dressGoals(e, table, material("post", {0.97f, 0.97f, 0.95f, 1}, {}, 0.6f));
    // The club's tables are re-clothed between matches: felt and timber vary.
    randomDressing(table, felt, {"felt", "felt-blue", "felt-claret"}, wood,
                   {"wood", "wood-walnut", "wood-oak"});

    // The table's wooden frame, legs and the rail round the felt.
    auto frame = e.createObject("TableFrame");
    // Spans y -0.5 to -5. The apron beneath continues from -5 to -11, so the two meet without a
    // gap.
    part(e, frame.get(), "Top", {0, -2.75f, 0}, roundMesh({78, 4.5f, 142}, 1.2f), wood);
    part(e, frame.get(), "Apron", {0, -8, 0}, boxMesh({70, 6, 132}),
         material("apron", {0.45f, 0.26f, 0.13f, 1}, "wood", 0.3f));
    // The leg is 65 long, from the floor at -70 up to the underside of the top at -5, which puts
    // its centre at (-70 - 5) / 2 = -37.5 below. Both expressions contain the same 5, so change
    // them together.
    auto legMesh = mesh("leg", [] { return Mesh::cylinderY(2.6f, -kFloorY - 5, 20); });
    // With a radius of 2.6 the legs reach x 34.6 and z 65.6, just inside the apron's outer faces
    // at 35 and 66.
    for (float x : {-32.0f, 32.0f})
        for (float z : {-63.0f, 63.0f})
            part(e, frame.get(), "Leg", {x, (kFloorY - 5) / 2, z}, legMesh, wood);

    // The trailing false on most of the room's parts keeps them out of the shadow map, as for the
    // felt above.
    auto room = e.createObject("Room");
    part(e, room.get(), "Floor", {0, kFloorY, 0},
         mesh("floor", [] { return Mesh::plane(700, 700, 10); }),
         material("floor", Color::white(), "planks", 0.3f), false);
    auto plaster = material("plaster", Color::white(), "plaster", 0.05f);
    auto skirting = material("skirting", {0.95f, 0.92f, 0.86f, 1}, {}, 0.3f);
    for (const auto& w : roomWalls(60, 260)) {
        part(e, room.get(), "Wall", w.at, boxMesh(w.size), plaster, false);
        // Whichever horizontal side is the wall's thin one is raised to at least 6, so one formula
        // serves walls running along x and along z. The 0.99 below pulls the strip towards the
        // middle of the room, by 2 for a wall centred at 200, so that it shows in front of the
        // plaster.
        Vec3 sk{std::max(w.size.x, 6.0f), 8, std::max(w.size.z, 6.0f)};
        part(e, room.get(), "Skirting", {w.at.x * 0.99f, kFloorY + 4, w.at.z * 0.99f}, boxMesh(sk),
             skirting, false);
    }
    // A rug under the table and a sideboard against the far wall warm the room up.
    part(e, room.get(), "Rug", {0, kFloorY + 0.1f, 0},
         mesh("rug", [] { return Mesh::plane(150, 210, 1); }),
         material("rug", {0.55f, 0.12f, 0.1f, 1}, {}, 0.0f), false);
    part(e, room.get(), "Sideboard", {-90, kFloorY + 20, 245}, roundMesh({90, 40, 22}, 2), wood);
    // A bright window on the far wall and framed pictures down both sides.
    auto frameWood = material("frame", {0.35f, 0.2f, 0.1f, 1}, "wood", 0.4f);
    // The three window parts overlap in depth but step towards the room: their near faces are at z
    // 255.5, 254 and 253. No two faces share a plane, which would make them flicker.
    part(e, room.get(), "WindowFrame", {170, 30, 257}, boxMesh({110, 80, 3}), frameWood, false);
    part(e, room.get(), "WindowGlass", {170, 30, 255}, boxMesh({100, 70, 2}),
         material("sky", {0.75f, 0.86f, 1.0f, 1}, {}, 0, true), false);
    part(e, room.get(), "WindowBar", {170, 30, 254}, boxMesh({3, 70, 2}), frameWood, false);
    const Color art[] = {{0.85f, 0.35f, 0.2f, 1}, {0.2f, 0.45f, 0.7f, 1}, {0.9f, 0.75f, 0.3f, 1}};
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f}) {
            // Gives z = -120, 0 and 120, one pair of facing pictures for each colour. The
            // picture's inner face is 254 from the centre line and its frame's 255.5, so the
            // picture stands 1.5 proud.
            float z = -120.0f + 120.0f * i;
            part(e, room.get(), "PictureFrame", {side * 257, 50, z}, boxMesh({3, 46, 60}),
                 frameWood, false);
            part(e, room.get(), "Picture", {side * 255, 50, z}, boxMesh({2, 38, 52}),
                 material("art" + std::to_string(i), art[i], "plaster", 0.1f), false);
        }

    // Two pendant lamps over the table; their glowing undersides sit in the light's path.
    auto shade = material("shade", {0.1f, 0.32f, 0.18f, 1}, {}, 0.7f);
    auto glow = material("glow", {1.0f, 0.93f, 0.75f, 1}, {}, 0, true);
    auto cord = material("cord", {0.1f, 0.1f, 0.1f, 1});
    // Lamp parts are placed relative to the shade's lower rim. The shade fills 0 to 5, the glowing
    // disc hangs just below it from -0.2 to 0, and the cord, 110 long and centred at 60, starts at
    // 5 where the shade ends.
    for (float z : {-30.0f, 30.0f}) {
        auto lamp = e.createObject("Lamp", room.get());
        lamp->transform().setPosition({0, 45, z});
        part(e, lamp.get(), "Shade", {0, 2.5f, 0},
             mesh("shade", [] { return Mesh::cylinderY(8, 5, 32); }), shade, false);
        part(e, lamp.get(), "Bulb", {0, -0.1f, 0},
             mesh("bulb", [] { return Mesh::cylinderY(7.6f, 0.2f, 32); }), glow, false);
        part(e, lamp.get(), "Cord", {0, 60, 0},
             mesh("cord", [] { return Mesh::cylinderY(0.3f, 110, 6); }), cord, false);
    }
}

// ---- effects ----

const std::vector<Color> kParty = {{1, 0.25f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.75f, 1, 1},
                                   {0.5f, 1, 0.4f, 1},  {1, 0.5f, 0.95f, 1}, {1, 1, 1, 1}};

}  // namespace

// Picks the particle settings by the object's name, so the name must be one of those below before
// the call. Confetti, Sparks and Streamers are also moved to a fixed place; BallTrail and
// BoostFlame keep the position their creator gave them. The function adds the system but does not
// switch the object on or off: callers do that.
void addEffect(GameObject& g) {
    const std::string& name = g.name();
    if (name == "Confetti") {
        g.transform().setPosition({0, 30, 0});
        auto p = g.addComponent<ParticleSystem>();
        p->emitBox = {60, 2, 100};
        p->direction = {0, -1, 0};
        p->speed = 3, p->spread = 0.6f, p->gravity = -3, p->drag = 1.2f;
        // A burst of 250 plus 60 a second over 4 seconds comes to about 490 pieces, which stays
        // under the limit of 800.
        p->lifetime = 4, p->burst = 250, p->rate = 60, p->maxParticles = 800;
        p->startSize = p->endSize = 0.9f;
        p->round = false;
        p->endColor = {1, 1, 1, 0.6f};
        p->palette = kParty;
    } else if (name == "Sparks") {
        // Set at the +z end, the goal the player attacks.
        g.transform().setPosition({0, 1, 54});
        auto p = g.addComponent<ParticleSystem>();
        p->emitBox = {18, 1, 2};
        p->speed = 22, p->spread = 0.45f, p->gravity = -20, p->drag = 0.6f;
        p->lifetime = 1.4f, p->burst = 160, p->rate = 40;
        p->startSize = 0.7f, p->endSize = 0.1f;
        p->startColor = {1, 0.95f, 0.6f, 1}, p->endColor = {1, 0.35f, 0.05f, 0};
    } else if (name == "Streamers") {
        g.transform().setPosition({0, 0.5f, 0});
        auto p = g.addComponent<ParticleSystem>();
        p->emitBox = {64, 0.5f, 104};
        p->speed = 16, p->spread = 0.25f, p->gravity = -9, p->drag = 0.3f;
        p->lifetime = 2.5f, p->burst = 80, p->rate = 25;
        p->startSize = 1.4f, p->endSize = 0.8f;
        p->endColor = {1, 1, 1, 0};
        p->palette = kParty;
    } else if (name == "BallTrail") {
        auto p = g.addComponent<ParticleSystem>();
        // Must match the tag the ball templates carry, since the trail finds its ball by tag and
        // is not a child of it.
        p->followTag = "Balls";
        p->emitBox = {2, 2, 2};
        p->speed = 0.5f, p->spread = 1, p->gravity = 0.5f, p->drag = 2;
        p->lifetime = 0.7f, p->burst = 0, p->rate = 90;
        p->startSize = 1.6f, p->endSize = 0.2f;
        p->startColor = {1, 0.8f, 0.3f, 0.8f}, p->endColor = {1, 0.3f, 0.1f, 0};
    } else if (name == "BoostFlame") {
        // White-hot jets out of the tail, burning down to orange, while the boost runs.
        auto p = g.addComponent<ParticleSystem>();
        p->emitBox = {1.2f, 0.4f, 0.3f};
        // Points along -z, out of the tail, because cars face +z. The player car template sets the
        // flame object behind the body before adding the effect.
        p->direction = {0, 0.1f, -1};
        p->speed = 10, p->spread = 0.15f, p->gravity = 0.5f, p->drag = 3;
        p->lifetime = 0.5f, p->burst = 24, p->rate = 140, p->maxParticles = 240;
        p->startSize = 1.5f, p->endSize = 0.2f;
        p->startColor = {1, 0.95f, 0.6f, 1}, p->endColor = {1, 0.3f, 0.05f, 0};
    } else {
        // An unknown name leaves the object without a particle system; the log entry is the only
        // sign of it.
        log::error(Subsystem::Content, "content: no effect named " + name);
    }
}

// Turns a panel into a virtual stick that feeds the two named axes. The knob is a child of the
// base, so its position is relative to it.
void touchStick(Engine& e, GameObject& stick, Vec3 anchor, const char* horizontalAxis,
                const char* verticalAxis) {
    ui::rect(stick, {300, 300, 0}, anchor);
    if (auto base = stick.getComponent<Image>()) base->raycastTarget = false;
    auto knob = e.createObject("Knob", &stick);
    auto picture = knob->addComponent<Image>();
    picture->picture = "stick-knob";
    picture->raycastTarget = false;
    auto s = stick.addComponent<OnScreenStick>();
    s->horizontalAxis = horizontalAxis;
    s->verticalAxis = verticalAxis;
    // The anchor also chooses the half of the screen: {-1, -1, 0} gives a left stick and {1, -1,
    // 0} a right one. An x of 0 counts as left.
    s->rightHalf = anchor.x > 0;
    s->knob = knob;
}

// Lays out an amount beside a coin, with the text to the right when after is true and to the left
// otherwise. The icon becomes a sibling of the text, so at is in their parent's space. With an
// iconSize of 0 no icon is made and at is ignored: the text is placed beside the parent's origin,
// leaving room for a coin 72 wide.
void coinAmount(Engine& e, GameObject& g, Vec3 at, float iconSize, bool after) {
    auto l = g.getComponent<TextLabel>();
    float half = iconSize > 0 ? iconSize / 2 : 36, gap = 16, room = 320;
    Vec3 coin = at;
    if (iconSize > 0) {
        auto icon = e.createObject("CoinIcon", g.transform().parent());
        icon->transform().setLocalPosition(at);
        icon->addComponent<Image>()->picture = "coin";
        icon->addComponent<UiRect>()->size = {iconSize, iconSize, 0};
    } else {
        coin = {};
    }
    // Distance from the coin's centre to the centre of the text box. The level-complete reward has
    // its coin at x -70 with size 84, so the offset is 42 + 16 + 160 = 218 and the box is centred
    // at 148. Its left edge is then at -12, which is 16 past the coin's right edge at -28.
    float offset = half + gap + room / 2;
    g.transform().setLocalPosition({coin.x + (after ? offset : -offset), coin.y, 0});
    g.addComponent<UiRect>()->size = {room, l ? l->fontSize * 1.2f : 60, 0};
    // The text is aligned to the side facing the coin, so the gap stays the same however many
    // digits the amount has.
    if (l) l->align = after ? TextAlign::Left : TextAlign::Right;
}

void loadingCover(Engine& e, GameObject& cover, bool spinner) {
    // Far larger than the layout beneath, so that no edge shows on wide or tall windows.
    ui::rect(cover, {4000, 3000, 0});
    if (auto img = cover.getComponent<Image>()) img->color = {0.35f, 0.45f, 0.75f, 1};
    if (!spinner) return;
    auto spin = e.createObject("Spinner", &cover);
    spin->transform().setLocalPosition({0, -160, 0});
    // The spinner steps through its eight frames ten times a second.
    auto picture = spin->addComponent<Image>();
    picture->picture = "loading";
    picture->frames = 8;
    picture->framesPerSecond = 10;
}

namespace {

// ---- cars ----

struct CarShape {
    // All measures are in car-local units. The body and cabin vectors are full sizes, not halves.
    Vec3 body;    // length along z is body.z
    float bodyY;  // centre of the body, car-local (ground at -0.5)
    Vec3 cabin;
    float cabinZ;
    float wheelR;
    float wheelW;
    // Distance between front and rear hubs; track is the distance between left and right ones.
    // Each wheel sits at half of either.
    float wheelbase;
    float track;
    Color color;
    Color trim;
    int extra;  // 0 none, 1 spoiler, 2 pickup bed, 3 roll cage, 4 bonnet stripe
};

// Garage order: roadster, buggy, pickup, coupe, van, racer.
const CarShape kShapes[6] = {
    {.body = {1.9f, 0.55f, 4.0f},
     .bodyY = -0.02f,
     .cabin = {1.6f, 0.42f, 1.1f},
     .cabinZ = -0.5f,
     .wheelR = 0.4f,
     .wheelW = 0.36f,
     .wheelbase = 2.7f,
     .track = 1.9f,
     .color = {1.0f, 0.82f, 0.1f, 1},
     .trim = {0.12f, 0.12f, 0.14f, 1},
     .extra = 4},
    {.body = {1.6f, 0.5f, 3.3f},
     .bodyY = 0.12f,
     .cabin = {1.4f, 0.6f, 1.3f},
     .cabinZ = -0.2f,
     .wheelR = 0.56f,
     .wheelW = 0.5f,
     .wheelbase = 2.6f,
     .track = 2.25f,
     .color = {0.5f, 0.92f, 0.15f, 1},
     .trim = {0.15f, 0.15f, 0.15f, 1},
     .extra = 3},
    {.body = {2.0f, 0.7f, 4.3f},
     .bodyY = 0.05f,
     .cabin = {1.8f, 0.75f, 1.5f},
     .cabinZ = 0.35f,
     .wheelR = 0.5f,
     .wheelW = 0.42f,
     .wheelbase = 2.9f,
     .track = 1.95f,
     .color = {1.0f, 0.48f, 0.1f, 1},
     .trim = {0.2f, 0.2f, 0.22f, 1},
     .extra = 2},
    {.body = {1.95f, 0.58f, 4.1f},
     .bodyY = -0.02f,
     .cabin = {1.6f, 0.55f, 2.0f},
     .cabinZ = -0.25f,
     .wheelR = 0.42f,
     .wheelW = 0.38f,
     .wheelbase = 2.8f,
     .track = 1.9f,
     .color = {0.92f, 0.2f, 0.72f, 1},
     .trim = {0.95f, 0.95f, 0.95f, 1},
     .extra = 4},
    {.body = {2.0f, 0.8f, 4.2f},
     .bodyY = 0.1f,
     .cabin = {1.9f, 0.95f, 3.2f},
     .cabinZ = -0.3f,
     .wheelR = 0.42f,
     .wheelW = 0.38f,
     .wheelbase = 2.9f,
     .track = 1.95f,
     .color = {0.1f, 0.8f, 0.82f, 1},
     .trim = {0.95f, 0.95f, 0.95f, 1},
     .extra = 0},
    {.body = {1.8f, 0.42f, 4.5f},
     .bodyY = -0.08f,
     .cabin = {0.8f, 0.36f, 1.1f},
     .cabinZ = -0.2f,
     .wheelR = 0.45f,
     .wheelW = 0.5f,
     .wheelbase = 3.0f,
     .track = 1.95f,
     .color = {0.96f, 0.96f, 0.98f, 1},
     .trim = {0.9f, 0.1f, 0.1f, 1},
     .extra = 1},
};

// Returns an index into kShapes, so these names must stay in the order of that table. A friend's
// car such as "FriendCar_Van" matches by its model name and gives 4.
int shapeFromName(const std::string& name) {
    const char* names[6] = {"Roadster", "Buggy", "Pickup", "Coupe", "Van", "Racer"};
    for (int i = 0; i < 6; ++i)
        if (name.find(names[i]) != std::string::npos) return i;
    // Opponents carry a number: racers, coupes and buggies in turn.
    int n = name.empty() ? 0 : name.back() - '0';
    // The last character decides: "OpponentCar_0" is a racer, "OpponentCar_1" a coupe and
    // "OpponentCar4_2" a buggy. The goalkeeper's "Keeper" ends in 'r', which is 66 above '0', so
    // it becomes a racer. The extra + 3 below keeps the index in range for characters that sort
    // before '0'.
    const int pick[3] = {5, 3, 1};
    return pick[((n % 3) + 3) % 3];
}

}  // namespace

void dressClubRoom(Engine& e, GameObject& table) {
    dressTable(e, table);
}

// Only the disc is a child of the turntable and turns with it; the floor, wall and rug belong to
// the showroom and stay still. The rug lies 0.05 above the floor so that the two planes don't
// flicker.
void buildShowroom(Engine& e, GameObject& turntable, GameObject& menuBall) {
    // A showroom: plank floor, a plaster wall behind the turntable, the turntable itself.
    auto showroom = e.createObject("Showroom");
    part(e, showroom.get(), "Floor", {0, -0.55f, 0},
         mesh("floor", [] { return Mesh::plane(700, 700, 10); }),
         material("floor", Color::white(), "planks", 0.3f), false);
    part(e, showroom.get(), "BackWall", {0, 20, 40}, boxMesh({200, 44, 2}),
         material("plaster", Color::white(), "plaster", 0.05f), false);
    part(e, showroom.get(), "Rug", {0, -0.5f, 2},
         mesh("menu-rug", [] { return Mesh::plane(14, 14, 1); }),
         material("menu-rug", {0.16f, 0.22f, 0.35f, 1}, {}, 0.0f), false);
    part(e, &turntable, "Disc", {0, -0.45f, 0},
         mesh("turntable", [] { return Mesh::cylinderY(3.6f, 0.25f, 40); }),
         material("turntable", {0.2f, 0.22f, 0.26f, 1}, {}, 0.6f));
    dressBall(e, menuBall, 0);
}

// Draws a car over the children that addCarParts made, moving the cabin and wheels from their
// first positions to fit the chosen shape. It has to run after those children and any
// CarAnimatorDriver are added; a child that isn't found is skipped. A style below kFriendLivery is
// a garage index, while the two liveries take their shape from the car's name.
void dressCar(Engine& e, GameObject& car, int style) {
    int shapeIndex = style < kFriendLivery ? std::clamp(style, 0, 5) : shapeFromName(car.name());
    // A copy, so the team colours below replace this car's paint without touching the shared
    // table.
    CarShape s = kShapes[shapeIndex];
    if (style == kFriendLivery) s.color = {0.15f, 0.42f, 0.98f, 1}, s.trim = {1, 1, 1, 1};
    if (style == kOpponentLivery)
        s.color = {0.92f, 0.14f, 0.12f, 1}, s.trim = {0.1f, 0.1f, 0.1f, 1};
    // Both numbers go into the material names, so a garage car and a team car of the same shape
    // never share a paint name. The player's Racer, for instance, uses "car5-5paint".
    std::string id = "car" + std::to_string(style) + "-" + std::to_string(shapeIndex);
    auto paint = material(id + "paint", s.color, {}, 0.8f);
    auto trim = material(id + "trim", s.trim, {}, 0.5f);
    auto glass = material("glass", {0.12f, 0.16f, 0.22f, 1}, {}, 1.0f);
    auto tyre = material("tyre", Color::white(), "tyre", 0.1f);
    auto hub = material("hub", {0.8f, 0.8f, 0.85f, 1}, {}, 0.9f);
    auto lights = material("headlight", {1, 0.97f, 0.8f, 1}, {}, 0, true);
    auto tail = material("taillight", {0.9f, 0.05f, 0.05f, 1}, {}, 0, true);

    GameObject* body = car.findChild("Body");
    GameObject* cabin = car.findChild("Cabin");
    if (body) {
        draw(*body, roundMesh(s.body, 0.22f, {0, s.bodyY, 0}), paint);
        // The body's height offset is baked into its mesh and not into its transform, so parts
        // attached to it must add bodyY themselves. For the Roadster, top is -0.02 + 0.275 =
        // 0.255.
        float top = s.bodyY + s.body.y / 2, front = s.body.z / 2;
        part(e, body, "BumperFront", {0, s.bodyY - s.body.y * 0.25f, front},
             roundMesh({s.body.x * 0.96f, 0.22f, 0.25f}, 0.08f), trim);
        part(e, body, "BumperRear", {0, s.bodyY - s.body.y * 0.25f, -front},
             roundMesh({s.body.x * 0.96f, 0.22f, 0.25f}, 0.08f), trim);
        for (float side : {-1.0f, 1.0f}) {
            part(e, body, "Headlight", {side * s.body.x * 0.32f, s.bodyY + 0.05f, front + 0.01f},
                 boxMesh({0.36f, 0.16f, 0.06f}), lights, false);
            part(e, body, "Taillight", {side * s.body.x * 0.36f, s.bodyY + 0.05f, -front - 0.01f},
                 boxMesh({0.3f, 0.12f, 0.06f}), tail, false);
        }
        // Stripes are 0.02 thick and centred 0.005 above the body, so they stand 0.015 proud of
        // the paint.
        if (s.extra == 4)
            part(e, body, "Stripe", {0, top + 0.005f, 0}, boxMesh({0.45f, 0.02f, s.body.z * 0.98f}),
                 trim, false);
        if (s.extra == 1) {
            part(e, body, "Spoiler", {0, top + 0.45f, -front + 0.25f},
                 roundMesh({s.body.x * 0.95f, 0.08f, 0.45f}, 0.03f), trim);
            // The posts run from 0.025 inside the body to 0.425 above its top, just into the wing,
            // whose underside is at 0.41.
            for (float side : {-0.6f, 0.6f})
                part(e, body, "SpoilerPost", {side, top + 0.2f, -front + 0.25f},
                     boxMesh({0.08f, 0.45f, 0.15f}), trim);
            part(e, body, "Stripe", {0, top + 0.005f, 0}, boxMesh({0.35f, 0.02f, s.body.z * 0.98f}),
                 trim, false);
        }
        if (s.extra == 2) {
            // Pickup bed: three low walls behind the cab.
            float bedZ = -front * 0.45f, bedL = s.body.z * 0.42f;
            for (float side : {-1.0f, 1.0f})
                part(e, body, "BedSide", {side * (s.body.x / 2 - 0.06f), top + 0.2f, bedZ},
                     boxMesh({0.1f, 0.4f, bedL}), paint);
            part(e, body, "Tailgate", {0, top + 0.2f, -front + 0.06f},
                 boxMesh({s.body.x, 0.4f, 0.1f}), paint);
        }
    }
    if (cabin) {
        // Rests the cabin on the body, sunk by 0.05 to hide the seam. The Roadster's centre comes
        // to 0.255 + 0.21 - 0.05 = 0.415.
        cabin->transform().setLocalPosition(
            {0, s.bodyY + s.body.y / 2 + s.cabin.y / 2 - 0.05f, s.cabinZ});
        // The cage bars have a fixed height of 0.6, equal to the Buggy's cabin height. Another
        // shape using this extra with a different cabin height would need bars to match.
        if (s.extra == 3) {
            // Buggy: an open roll cage of tubes over the seats.
            for (float x : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f})
                    part(e, cabin, "Bar", {x * s.cabin.x / 2 * 0.9f, 0, z * s.cabin.z / 2 * 0.9f},
                         mesh("cagebar", [] { return Mesh::cylinderY(0.07f, 0.6f, 8); }), trim);
            part(e, cabin, "Roof", {0, s.cabin.y / 2, 0},
                 roundMesh({s.cabin.x, 0.08f, s.cabin.z}, 0.04f), trim);
            part(e, cabin, "Seat", {0, -0.1f, 0}, roundMesh({0.9f, 0.4f, 0.5f}, 0.1f),
                 material("seat", {0.15f, 0.15f, 0.15f, 1}));
        } else {
            draw(*cabin, roundMesh(s.cabin, 0.18f), glass);
            part(e, cabin, "Roof", {0, s.cabin.y / 2 - 0.02f, 0},
                 roundMesh({s.cabin.x * 0.9f, 0.08f, s.cabin.z * 0.8f}, 0.04f), paint);
        }
    }
    for (const char* name :
         {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"}) {
        GameObject* w = car.findChild(name);
        if (!w) continue;
        std::string n = name;
        float x = (n.find("Left") != std::string::npos ? -1.0f : 1.0f) * s.track / 2;
        float z = (n.find("Front") != std::string::npos ? 1.0f : -1.0f) * s.wheelbase / 2;
        // Puts the bottom of every tyre on the ground at -0.5 whatever its radius: the Roadster's
        // hub is at -0.1, the Buggy's at 0.06. The mesh name below includes radius and width
        // because both vary between shapes.
        w->transform().setLocalPosition({x, s.wheelR - 0.5f, z});
        draw(*w,
             mesh(key("tyre", {s.wheelR, s.wheelW, 0}),
                  [&] { return Mesh::cylinderX(s.wheelR, s.wheelW, 20); }),
             tyre);
        // The hub's five spokes show the wheel turning.
        for (int k = 0; k < 5; ++k) {
            // Five spokes, 72 degrees apart. Each box is shifted within its mesh, reaching from
            // -0.25 to 0.85 of the radius, so turning the object swings it round the hub while it
            // stays inside the tyre. The small x shift makes it stand 0.02 out of the outer face
            // and lie flush with the inner one.
            float a = 72.0f * k;
            auto spoke =
                part(e, w, "Spoke", {x > 0 ? 0.01f : -0.01f, 0, 0},
                     boxMesh({s.wheelW + 0.02f, s.wheelR * 1.1f, 0.09f}, {0, s.wheelR * 0.3f, 0}),
                     hub, false);
            spoke->transform().setLocalRotation(Quat::angleAxis(a, Vec3::right()));
        }
    }
    // The radius differs between shapes, from 0.4 to 0.56, so the driver is given the one just
    // drawn. The goalkeeper has no driver and skips this.
    if (auto driver = car.getComponent<CarAnimatorDriver>()) driver->wheelRadius = s.wheelR;
}

void dressBall(Engine& e, GameObject& ball, int index) {
    (void)e;
    // Uses the same kBallRadius as the ball's collider, so what is seen and what is hit agree.
    // Index 0 gets the first picture and any other index the second.
    draw(ball, mesh("ball", [] { return Mesh::sphere(kBallRadius, 28, 48); }),
         material("ball" + std::to_string(index), Color::white(), index == 0 ? "ball0" : "ball1",
                  0.55f));
}

}  // namespace cs::content
