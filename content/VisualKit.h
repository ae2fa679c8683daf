#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

// Shared makings of the scenes' looks. Meshes and materials are made once per run, by key,
// and shared by every scene load and template.
namespace cs::content::visual {

const std::shared_ptr<Mesh>& mesh(const std::string& key,
                                  const std::function<std::shared_ptr<Mesh>()>& make);
std::shared_ptr<Material> material(const std::string& key, Color c, const std::string& tex = {},
                                   float specular = 0.2f, bool unlit = false, bool cutout = false);
std::string key(const char* kind, Vec3 a, float b = 0);
std::shared_ptr<Mesh> boxMesh(Vec3 size, Vec3 at = {});
std::shared_ptr<Mesh> roundMesh(Vec3 size, float r, Vec3 at = {});
void draw(GameObject& g, std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat,
          bool shadows = true);
Ref<GameObject> part(Engine& e, GameObject* parent, const std::string& name, Vec3 at,
                     std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat, bool shadows = true);
// One of the four walls of a room round the table, 520 across and 260 out from its middle.
struct RoomWall {
    Vec3 at;
    Vec3 size;
};
// The far, near, right and left walls, `height` tall with their middles at `centreY`.
std::array<RoomWall, 4> roomWalls(float centreY, float height);
// The size of the object's box collider, or a unit cube.
Vec3 colliderSize(GameObject& g);

// Nets over the backs, sides and roofs of the table's goals, and white posts and crossbars at
// both mouths.
void dressGoals(Engine& e, GameObject& table, const std::shared_ptr<Material>& post);
// Puts the arena's random dressing on `table`: one texture of each set on each material.
void randomDressing(GameObject& table, std::shared_ptr<Material> pitch,
                    std::vector<std::string> pitchTextures, std::shared_ptr<Material> border,
                    std::vector<std::string> borderTextures);

}  // namespace cs::content::visual
