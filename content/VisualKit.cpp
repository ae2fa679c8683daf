/*
 * Makes and shares the meshes and materials the scenes are drawn with, and attaches them to
 * objects. A shape's dimensions and offset become a text key, the key finds the mesh in a cache
 * that lasts as long as the program, and a renderer receives it together with a material. The goal
 * and dressing functions build on this for a table that already exists. The caches take no lock,
 * so calls from several threads must not overlap.
 */
#include "content/VisualKit.h"

#include <algorithm>
#include <map>

#include "game/arena/ApplyRandomTexture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace cs::content::visual {

const std::shared_ptr<Mesh>& mesh(const std::string& key,
                                  const std::function<std::shared_ptr<Mesh>()>& make) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto& m = cache[key];
    // The key alone decides the result: `make` runs only when nothing is stored under it, so two
    // different shapes under one key would both get the first.
    if (!m) m = make();
    return m;
}

std::shared_ptr<Material> material(const std::string& key, Color c, const std::string& tex,
                                   float specular, bool unlit, bool cutout) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto& m = cache[key];
    // Colour, texture and flags count only on the first call for a key; later calls get the stored
    // material whatever they pass.
    if (!m) {
        m = Material::make(c, tex, specular);
        m->unlit = unlit;
        m->cutout = cutout;
    }
    return m;
}

std::string key(const char* kind, Vec3 a, float b) {
    // std::to_string writes six decimals, so sizes that differ only beyond the sixth share a key.
    return std::string(kind) + std::to_string(a.x) + "," + std::to_string(a.y) + "," +
           std::to_string(a.z) + "," + std::to_string(b);
}

std::shared_ptr<Mesh> boxMesh(Vec3 size, Vec3 at) {
    return mesh(key("box", size) + key("@", at), [=] { return Mesh::moved(Mesh::box(size), at); });
}

std::shared_ptr<Mesh> roundMesh(Vec3 size, float r, Vec3 at) {
    return mesh(key("round", size, r) + key("@", at),
                [=] { return Mesh::moved(Mesh::roundedBox(size, r), at); });
}

void draw(GameObject& g, std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat, bool shadows) {
    auto r = g.addComponent<MeshRenderer>();
    r->mesh = std::move(m);
    r->material = std::move(mat);
    r->castShadows = shadows;
}

Ref<GameObject> part(Engine& e, GameObject* parent, const std::string& name, Vec3 at,
                     std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat, bool shadows) {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    draw(*g, std::move(m), std::move(mat), shadows);
    return g;
}

std::array<RoomWall, 4> roomWalls(float centreY, float height) {
    // Each wall is 4 thick with its middle at 260, so the inner face lies at 258.
    return {{{.at = {0, centreY, 260}, .size = {520, height, 4}},
             {.at = {0, centreY, -260}, .size = {520, height, 4}},
             {.at = {260, centreY, 0}, .size = {4, height, 520}},
             {.at = {-260, centreY, 0}, .size = {4, height, 520}}}};
}

Vec3 colliderSize(GameObject& g) {
    auto c = g.getComponent<BoxCollider>();
    return c ? c->size : Vec3{1, 1, 1};
}

void dressGoals(Engine& e, GameObject& table, const std::shared_ptr<Material>& post) {
    auto net = material("net", {0.97f, 0.97f, 0.97f, 1}, "net", 0.1f, false, true);
    for (const auto& child : table.transform().children()) {
        GameObject& g = *child;
        const std::string& n = g.name();
        // The frames made below also have names starting with "Goal", so they must be created
        // after this loop.
        if (n.rfind("Goal", 0) != 0 || n.find("Mouth") != std::string::npos ||
            n.find("Lintel") != std::string::npos)
            continue;
        Vec3 s = colliderSize(g);
        // Width and depth shrink by 1.6 but never below 0.2: a side of 2 becomes 0.4, a side of 1
        // becomes 0.2. Height is kept.
        draw(g, boxMesh({std::max(s.x - 1.6f, 0.2f), s.y, std::max(s.z - 1.6f, 0.2f)}), net, true);
    }
    for (float end : {-1.0f, 1.0f}) {
        float z = end * 52.6f;
        auto frame = e.createObject(end < 0 ? "GoalFrameNear" : "GoalFrameFar", &table);
        auto postMesh = mesh("post", [] { return Mesh::cylinderY(0.45f, 7.4f, 16); });
        for (float side : {-1.0f, 1.0f})
            part(e, frame.get(), "Post", {side * 9.2f, 3.7f, z}, postMesh, post);
        part(e, frame.get(), "Crossbar", {0, 7.2f, z},
             mesh("bar", [] { return Mesh::cylinderX(0.45f, 18.9f, 16); }), post);
    }
}

void randomDressing(GameObject& table, std::shared_ptr<Material> pitch,
                    std::vector<std::string> pitchTextures, std::shared_ptr<Material> border,
                    std::vector<std::string> borderTextures) {
    // Added inactive and filled before it is switched on, so its first pick sees the sets.
    auto holder = table.engine().createObject("RandomDressing", &table);
    holder->setActive(false);
    auto dressing = holder->addComponent<ApplyRandomTexture>();
    dressing->poolCarpet = std::move(pitch);
    dressing->poolCarpets = std::move(pitchTextures);
    dressing->poolWood = std::move(border);
    dressing->poolWoods = std::move(borderTextures);
    holder->setActive(true);
}

}  // namespace cs::content::visual
