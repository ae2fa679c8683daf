#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

namespace cs {

class NavAgent;

// Bakes the navigation mesh of each scene from its static walkable geometry (solid colliders
// without a body) when the scene is built, and moves every NavAgent once per frame. Create it
// after the engine and before booting a scene.
class NavMeshSystem final : public EngineSystem {
public:
    explicit NavMeshSystem(Engine& engine);
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    static NavMeshSystem* of(Engine& engine);

    // How the mesh is baked, sized for cars on the table top; changes apply at the next bake.
    struct Settings {
        float cellSize = 0.4f;  // grows on very large scenes to keep the grid within 1024 cells
        float cellHeight = 0.1f;
        float agentRadius = 2;  // the mesh keeps this far from walls and edges
        float agentHeight = 2;
        float maxClimb = 0.5f;
        float maxSlope = 45;  // degrees
        int maxAgents = 128;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;

    // Keeps each scene's baked tile in `folder` between runs, so a later run reads it instead of
    // baking again; empty (the default) keeps tiles for this run only.
    void setTileFolder(std::filesystem::path folder);

    // Where the last bake's tile came from.
    enum class TileSource { None, Baked, KeptInRun, File };
    TileSource lastTileSource() const;
    // Drops the tiles kept in this run, so the next bake reads its file or bakes (for tests and
    // benchmarks of a first load).
    static void forgetRunTiles();

    // Rebuilds the mesh from the current static geometry.
    void bake();
    bool hasMesh() const;
    // Nearest point on the mesh within `searchRadius`, if any.
    std::optional<Vec3> nearestPoint(Vec3 p, float searchRadius = 5) const;

    SystemPhase phase() const override { return SystemPhase::Simulation; }
    void sceneBuilt(Engine&) override;
    void frameUpdate(Engine&) override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    friend class NavAgent;

    // The crowd side of a NavAgent: agents register while enabled and hold a crowd slot while
    // there is a mesh.
    void addAgent(NavAgent& agent);
    void removeAgent(NavAgent& agent);
    int joinCrowd(const NavAgent& agent, Vec3 position);  // slot, or -1
    void leaveCrowd(int slot);
    void updateParams(int slot, const NavAgent& agent);
    std::optional<Vec3> requestTarget(int slot, Vec3 target);  // the point on the mesh aimed at
    void stop(int slot);
    void place(int slot, Vec3 position, bool teleport);
    Vec3 agentPosition(int slot) const;
    Vec3 agentVelocity(int slot) const;
    // Along the path, once its end is among the next few corners.
    std::optional<float> distanceToEnd(int slot) const;
    float pathDistance(int slot) const;

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path tileFolder_;
};

}  // namespace cs
