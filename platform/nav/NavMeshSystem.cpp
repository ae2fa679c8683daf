/*
 * Turns a scene's static triangles into one Detour tile and steers agents over it with a Detour
 * crowd. A bake takes back the agents' slots, collects the geometry, gets a tile from the run's
 * cache, a file or a Recast build, loads it into the mesh, query and crowd held in Impl, then lets
 * the registered agents join again. Each frame the crowd is stepped between two rounds of agent
 * callbacks. Agents refer to the crowd by slot number, and most slot methods use the crowd
 * unchecked, so they may be called only while a mesh is loaded.
 */
#include "platform/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavTileFile.h"

namespace cs {
namespace {

// Crowd steps longer than this get split, so a slow frame does not make agents overshoot.
constexpr float kMaxCrowdStep = 1.0f / 30.0f;
// Keeps the grid of a very large scene bounded; cells grow instead.
constexpr int kMaxGridCells = 1024;
// Spans per column fit in 13 bits.
constexpr float kMaxHeightCells = 8000;
// Set on polygons in buildTile and demanded by both Impl::filter and the crowd's filter 0. The
// three must agree, or queries find no polygon to stand on.
constexpr unsigned short kWalkableFlag = 1;
// Caps the points, not the polygons, that pathDistance measures; its stack buffer holds three
// floats for each.
constexpr int kMaxPathPolys = 256;

// One deleter for the Recast and Detour types: their objects come from the libraries' own
// allocators and must go back through the matching free function, not through delete.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

// Sends Recast's errors to the platform log; its progress messages are dropped.
class BuildContext final : public rcContext {
protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            log::error(Subsystem::Nav, "navigation mesh: " + std::string(msg, len));
    }
};

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Runs the Recast pipeline over the geometry; nothing means nothing walkable.
std::optional<NavTile> buildTile(const NavGeometry& geo, const NavMeshSystem::Settings& s) {
    BuildContext ctx;
    // Fields not set below stay zero, which suits one mesh without tiles or a border.
    rcConfig cfg{};
    rcCalcBounds(geo.vertices.data(), geo.vertexCount(), cfg.bmin, cfg.bmax);
    float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // The longer horizontal side decides the cell size. At the default 0.4, scenes up to 409.6
    // units keep it; one of 819.2 units gets cells of 819.2 / 1024 = 0.8.
    cfg.cs = std::max(s.cellSize, extent / kMaxGridCells);
    cfg.ch = std::max(s.cellHeight, (cfg.bmax[1] - cfg.bmin[1]) / kMaxHeightCells);
    cfg.walkableSlopeAngle = s.maxSlope;
    // From here on sizes count cells, so they depend on the final cs and ch. Height and radius
    // round up and climb rounds down, so rounding never lets an agent through where it does not
    // fit: a radius of 2 with cells of 0.8 is 2.5 cells and becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, so they grow with the cell size: 64 cells of 0.4 are 10.24 square
    // units. Regions below the merge area are joined to a neighbour where possible.
    cfg.minRegionArea = 8 * 8;  // drops islands such as the tops of posts
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return {};
    // Triangles start as not walkable and only those facing up within the slope limit get marked,
    // so a triangle with the wrong winding stays unwalkable. Unmarked ones are still rasterized
    // below, because they block the way and limit the headroom.
    std::vector<unsigned char> areas(geo.triangleCount(), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.vertices.data(), geo.vertexCount(),
                            geo.triangles.data(), geo.triangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), geo.vertexCount(), geo.triangles.data(),
                              areas.data(), geo.triangleCount(), *solid, cfg.walkableClimb))
        return {};
    // No ledge filter: at this cell size it would also cut slopes above about 26 degrees, and
    // the erosion below already keeps agents an agent radius back from every drop.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Runs after the low obstacle filter, which can turn spans walkable that lack the headroom;
    // this one takes them out again.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    // The compact field carries what the later steps need, so the large span grid can go early.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so a path can treat an agent as a point. It
    // has to come before the regions, which are grown over the cells that are left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    // The region builder partitions along this field and cannot work without it.
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

    Owned<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return {};
    Owned<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return {};
    contours.reset();  // a smaller peak while the detail mesh is built
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return {};
    // Erosion and the region filter can leave nothing. That is a normal result, and it must return
    // here because dtCreateNavMeshData also fails on zero polygons and would be logged as a mesh
    // that is too large.
    if (poly->npolys == 0) return {};

    // Recast leaves the flags at zero, and a polygon with no flag passes neither filter.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    std::copy(poly->bmin, poly->bmin + 3, params.bmin);
    std::copy(poly->bmax, poly->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        log::error(Subsystem::Nav, "navigation mesh: the mesh is too large for one tile");
        return {};
    }
    // The buffer belongs to Detour's allocator. Copying it into a vector gives plain bytes that
    // can be cached, written to a file and loaded more than once.
    NavTile out;
    out.data.assign(data, data + size);
    dtFree(data);
    out.polygons = poly->npolys;
    out.cellHeight = cfg.ch;
    std::copy(cfg.bmin, cfg.bmin + 3, out.bmin);
    std::copy(cfg.bmax, cfg.bmax + 3, out.bmax);
    return out;
}

// Tiles baked in this run by what they were baked from: loading a scene again with unchanged
// geometry and settings takes its tile from here instead of running Recast again.
struct KeptTile {
    // The whole input is kept and compared, not a hash of it, so a match cannot be a collision.
    // Any changed setting is a miss, even maxAgents, which the bake does not use.
    NavGeometry geometry;
    NavMeshSystem::Settings settings;
    NavTile tile;
};
constexpr size_t kKeptTiles = 4;  // a few scenes' worth; the oldest goes first

// One list for the whole process, shared by the systems of all engines, which is why
// forgetRunTiles can be static.
std::vector<KeptTile>& keptTiles() {
    static std::vector<KeptTile> kept;
    return kept;
}

// The tile for this geometry: kept from earlier in the run, else read from `file` (when given),
// else baked, and then written to `file` for the next run.
std::optional<NavTile> tileFor(const NavGeometry& geo, const NavMeshSystem::Settings& s,
                               const std::filesystem::path& file,
                               NavMeshSystem::TileSource& source) {
    std::vector<KeptTile>& kept = keptTiles();
    for (const KeptTile& t : kept)
        if (t.settings == s && t.geometry.vertices == geo.vertices &&
            t.geometry.triangles == geo.triangles) {
            source = NavMeshSystem::TileSource::KeptInRun;
            return t.tile;
        }
    // A file that is absent, out of date or damaged gives no tile, and the code falls through to a
    // bake, which then replaces it.
    std::optional<NavTile> tile;
    if (!file.empty() && (tile = readNavTile(file, geo, s))) {
        source = NavMeshSystem::TileSource::File;
    } else {
        tile = buildTile(geo, s);
        // A scene with nothing walkable is not remembered, so it is baked again next time, and
        // `source` keeps the caller's value.
        if (!tile) return tile;
        source = NavMeshSystem::TileSource::Baked;
        if (!file.empty() && !writeNavTile(file, geo, s, *tile))
            log::info(Subsystem::Nav,
                      "navigation mesh: cannot keep the baked mesh in " + file.string());
    }
    // A hit above does not move its entry, so age counts from when a tile was added, not from its
    // last use.
    if (kept.size() >= kKeptTiles) kept.erase(kept.begin());
    kept.push_back({geo, s, *tile});
    return tile;
}

// Changes the presets that the crowd's init filled in, so it must run after init. Each one is
// copied first to keep the fields not set here.
void setAvoidanceQualities(dtCrowd& crowd) {
    // Low, medium, good and high sampling, as slots 0 to 3.
    const unsigned char divs[] = {5, 5, 7, 7}, rings[] = {2, 2, 2, 3}, depth[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

// Translates an agent's settings for the crowd. The small floor on radius and height keeps the
// ranges derived from them above zero: a radius of 2 looks 24 units around for neighbours and 60
// along the path for shortcuts.
dtCrowdAgentParams paramsOf(const NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Slot 2 of setAvoidanceQualities: 7 divisions, 2 rings, depth 3. Filter 0 below is the one
    // bake() restricts to walkable polygons.
    p.obstacleAvoidanceType = 2;
    p.queryFilterType = 0;
    return p;
}

// Lets of() find the system of an engine. The constructor adds the entry and the destructor
// removes it, so no dangling pointer is handed out.
std::vector<std::pair<const Engine*, NavMeshSystem*>>& registry() {
    static std::vector<std::pair<const Engine*, NavMeshSystem*>> systems;
    return systems;
}

}  // namespace

// The query and the crowd point into the mesh. Members are destroyed in reverse order, so
// declaring the mesh first makes it go last; keep that order.
struct NavMeshSystem::Impl {
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    dtQueryFilter filter;
    float bmin[3] = {}, bmax[3] = {};
    // Recast lifts its height detail one cell above the floor it sampled; points handed out
    // are lowered by as much so agents sit on the surface.
    float lift = 0;
    std::vector<NavAgent*> agents;  // enabled agents in creation order
    // Limits the crowd-full message to one per bake.
    bool reportedFull = false;
    TileSource lastSource = TileSource::None;

    struct Hit {
        dtPolyRef ref = 0;
        float pos[3] = {};
    };
    // Searches a box around p. Detour can report success and still find nothing, leaving the
    // reference at 0, so both are checked.
    std::optional<Hit> nearest(Vec3 p, const float* halfExtents) const {
        Hit hit;
        const float c[3] = {p.x, p.y, p.z};
        if (dtStatusFailed(query->findNearestPoly(c, halfExtents, &filter, &hit.ref, hit.pos)) ||
            !hit.ref)
            return std::nullopt;
        return hit;
    }
    // Close by first; failing that, the nearest point of the whole mesh.
    std::optional<Hit> nearestAnywhere(Vec3 p) const {
        const float near[3] = {4, 4, 4};
        if (auto hit = nearest(p, near)) return hit;
        const float c[3] = {p.x, p.y, p.z};
        float far[3];
        // Per axis, the box reaches past the farther bound. With bounds 0 to 100 and a point at
        // 130, the half extent is 130 + 1 = 131, so the box covers -1 to 261 and with it the whole
        // mesh.
        for (int i = 0; i < 3; ++i)
            far[i] = std::max(std::abs(c[i] - bmin[i]), std::abs(c[i] - bmax[i])) + 1;
        return nearest(p, far);
    }

    // Users go before what they use: crowd and query first, the mesh last.
    void clear() {
        crowd.reset();
        query.reset();
        mesh.reset();
    }
};

NavMeshSystem::NavMeshSystem(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkableFlag);
    engine_.addSystem(this);
    registry().emplace_back(&engine_, this);
}

// Agents are told to leave first, while Impl still exists. The loop runs over a copy, so it stays
// valid if an agent takes itself off the list.
NavMeshSystem::~NavMeshSystem() {
    for (NavAgent* a : std::vector(impl_->agents)) a->leaveSystem();
    std::erase_if(registry(), [this](const auto& e) { return e.second == this; });
    engine_.removeSystem(this);
}

NavMeshSystem* NavMeshSystem::of(Engine& engine) {
    for (const auto& [e, s] : registry())
        if (e == &engine) return s;
    return nullptr;
}

void NavMeshSystem::setTileFolder(std::filesystem::path folder) {
    tileFolder_ = std::move(folder);
}

NavMeshSystem::TileSource NavMeshSystem::lastTileSource() const {
    return impl_->lastSource;
}

void NavMeshSystem::forgetRunTiles() {
    keptTiles().clear();
}

// The crowd is the last object bake() creates, and a failed bake clears all three, so a crowd
// implies a mesh and a query.
bool NavMeshSystem::hasMesh() const {
    return impl_->crowd != nullptr;
}

void NavMeshSystem::sceneBuilt(Engine&) {
    bake();
}

// Agents give up their slots before the old crowd goes, since a slot number means nothing in the
// next one. Every early return leaves no mesh and agents without slots; they stay registered and
// are offered a place at the next successful bake.
void NavMeshSystem::bake() {
    Impl& m = *impl_;
    for (NavAgent* a : m.agents) a->dropSlot();
    m.clear();
    m.reportedFull = false;

    m.lastSource = TileSource::None;

    NavGeometry geo = collectStaticGeometry(engine_);
    if (geo.empty()) return;
    std::filesystem::path file;
    // Without a folder or an active scene the path stays empty, and the tile is then kept for this
    // run only. Scene 3 gets scene-3.navtile.
    if (!tileFolder_.empty() && engine_.activeSceneIndex() >= 0)
        file = tileFolder_ / ("scene-" + std::to_string(engine_.activeSceneIndex()) + ".navtile");
    std::optional<NavTile> tile = tileFor(geo, settings, file, m.lastSource);
    if (!tile) return;
    std::copy(tile->bmin, tile->bmin + 3, m.bmin);
    std::copy(tile->bmax, tile->bmax + 3, m.bmax);

    const int size = static_cast<int>(tile->data.size());
    // The mesh frees this buffer with dtFree because of DT_TILE_FREE_DATA, so it must come from
    // dtAlloc and cannot be the vector's own memory.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (data) std::copy(tile->data.begin(), tile->data.end(), data);
    m.mesh.reset(dtAllocNavMesh());
    if (!data || !m.mesh || dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once it loaded
        log::error(Subsystem::Nav, "navigation mesh: could not load the baked mesh");
        m.clear();
        return;
    }
    m.query.reset(dtAllocNavMeshQuery());
    m.crowd.reset(dtAllocCrowd());
    // The crowd is sized for agents up to twice the baked radius, 4 units by default. The 2048 is
    // the query's limit on search nodes.
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), 2048)) || !m.crowd ||
        !m.crowd->init(settings.maxAgents, 2 * settings.agentRadius, m.mesh.get())) {
        log::error(Subsystem::Nav, "navigation mesh: could not set up path queries");
        m.clear();
        return;
    }
    // The crowd searches with its own filters, so setting Impl::filter in the constructor does not
    // cover it.
    m.crowd->getEditableFilter(0)->setIncludeFlags(kWalkableFlag);
    setAvoidanceQualities(*m.crowd);

    char line[160];
    std::snprintf(line, sizeof line, "navigation mesh baked: %d polygons over %.0f x %.0f units",
                  tile->polygons, m.bmax[0] - m.bmin[0], m.bmax[2] - m.bmin[2]);
    log::info(Subsystem::Nav, line);
    // Set before the agents join, because the positions they can then ask for are lowered by it.
    m.lift = tile->cellHeight;
    for (NavAgent* a : std::vector(m.agents)) a->joinCrowd();
}

// The search box reaches farther at its corners than the radius, so the distance is checked
// afterwards, on the lowered point. With a radius of 5, a point 4 away along both x and z lies in
// the box but is about 5.66 away and is refused.
std::optional<Vec3> NavMeshSystem::nearestPoint(Vec3 p, float searchRadius) const {
    if (!hasMesh()) return std::nullopt;
    const float ext[3] = {searchRadius, searchRadius, searchRadius};
    auto hit = impl_->nearest(p, ext);
    if (!hit) return std::nullopt;
    Vec3 q = toVec(hit->pos) - Vec3{0, impl_->lift, 0};
    if (distance(q, p) > searchRadius) return std::nullopt;
    return q;
}

void NavMeshSystem::frameUpdate(Engine& engine) {
    Impl& m = *impl_;
    float dt = engine.deltaTime();
    if (!m.crowd || dt <= 0) return;
    // A copy: moving an object may run code that disables agents.
    const std::vector<NavAgent*> agents = m.agents;
    for (NavAgent* a : agents) a->beforeCrowdUpdate();
    // Rounds up so that no step exceeds the limit: a frame of 0.05 s is 1.5 steps long and runs as
    // two of 0.025 s. Agents are called back once, with the whole frame's time, after the last
    // step.
    int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxCrowdStep)));
    for (int i = 0; i < steps; ++i) m.crowd->update(dt / steps, nullptr);
    for (NavAgent* a : agents) a->afterCrowdUpdate(dt);
}

// ---------------------------------------------------------------- agents

void NavMeshSystem::addAgent(NavAgent& agent) {
    auto& list = impl_->agents;
    // Inserting in place keeps the list sorted, so agents join and update in creation order no
    // matter when each was enabled.
    auto at = std::upper_bound(list.begin(), list.end(), &agent, [](NavAgent* a, NavAgent* b) {
        return a->creationOrder() < b->creationOrder();
    });
    list.insert(at, &agent);
}

void NavMeshSystem::removeAgent(NavAgent& agent) {
    std::erase(impl_->agents, &agent);
}

// Puts the agent on the nearest mesh point, however far away that is. The result is -1 without a
// mesh, without a reachable point or with a full crowd, and the caller must not use it as a slot.
int NavMeshSystem::joinCrowd(const NavAgent& agent, Vec3 position) {
    Impl& m = *impl_;
    if (!m.crowd) return -1;
    auto hit = m.nearestAnywhere(position);
    if (!hit) return -1;
    dtCrowdAgentParams params = paramsOf(agent);
    int slot = m.crowd->addAgent(hit->pos, &params);
    if (slot < 0 && !m.reportedFull) {
        m.reportedFull = true;
        log::error(Subsystem::Nav, "navigation: more than " + std::to_string(settings.maxAgents) +
                                       " agents; the rest stand still");
    }
    return slot;
}

void NavMeshSystem::leaveCrowd(int slot) {
    if (impl_->crowd) impl_->crowd->removeAgent(slot);
}

void NavMeshSystem::updateParams(int slot, const NavAgent& agent) {
    dtCrowdAgentParams params = paramsOf(agent);
    impl_->crowd->updateAgentParameters(slot, &params);
}

// Snaps the target to the mesh and returns the snapped point, which can be far from the one asked
// for. A target on the same polygon within 0.001 units (1e-6 squared) counts as unchanged.
std::optional<Vec3> NavMeshSystem::requestTarget(int slot, Vec3 target) {
    Impl& m = *impl_;
    auto hit = m.nearestAnywhere(target);
    if (!hit) {
        // The earlier target is dropped too, so the agent does not keep walking to a place no
        // longer wanted.
        m.crowd->resetMoveTarget(slot);
        return std::nullopt;
    }
    const dtCrowdAgent* ag = m.crowd->getAgent(slot);
    // A failed target does not count as moving, so asking for the same point again gives it
    // another try.
    bool moving = ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                  ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                  ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
    // Asking again for the same point would only throw the path away.
    if (!moving || ag->targetRef != hit->ref || dtVdistSqr(ag->targetPos, hit->pos) > 1e-6f)
        m.crowd->requestMoveTarget(slot, hit->ref, hit->pos);
    return toVec(hit->pos) - Vec3{0, m.lift, 0};
}

void NavMeshSystem::stop(int slot) {
    impl_->crowd->resetMoveTarget(slot);
}

void NavMeshSystem::place(int slot, Vec3 position, bool teleport) {
    Impl& m = *impl_;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(slot);
    const float p[3] = {position.x, position.y, position.z};
    if (!teleport) {
        // A nudge (a push, a small correction): slide along the mesh and keep the path.
        ag->corridor.movePosition(p, m.query.get(), &m.filter);
        // The corridor may have stopped at an edge, so the agent takes the position it reached,
        // not the one asked for.
        dtVcopy(ag->npos, ag->corridor.getPos());
        return;
    }
    auto hit = m.nearestAnywhere(position);
    if (!hit) return;
    // Start over at the new spot the way the crowd starts a new agent, keeping the target.
    ag->corridor.reset(hit->ref, hit->pos);
    // What the crowd worked out around the old spot (walls, neighbours, corners, timers) is void
    // here and would steer the agent wrongly until renewed.
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, hit->pos);
    // An agent that had lost the mesh becomes valid again by being placed on it.
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    bool hadTarget = ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                     ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                     ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY && ag->targetRef;
    if (hadTarget) {
        // The request writes these same fields of the agent, so it gets copies. It is needed
        // because the corridor now holds just the polygon landed on, and a new path must be
        // searched from there.
        dtPolyRef ref = ag->targetRef;
        float target[3];
        dtVcopy(target, ag->targetPos);
        m.crowd->requestMoveTarget(slot, ref, target);
    }
}

Vec3 NavMeshSystem::agentPosition(int slot) const {
    return toVec(impl_->crowd->getAgent(slot)->npos) - Vec3{0, impl_->lift, 0};
}

Vec3 NavMeshSystem::agentVelocity(int slot) const {
    return toVec(impl_->crowd->getAgent(slot)->vel);
}

// Measures to the end of the corridor, which lies short of the requested target when only a
// partial path exists.
std::optional<float> NavMeshSystem::distanceToEnd(int slot) const {
    const dtCrowdAgent* ag = impl_->crowd->getAgent(slot);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::nullopt;
    // Corners closer than a hair are pruned, so none left means the agent is at the end.
    if (ag->ncorners == 0) return dtVdist(ag->npos, ag->corridor.getTarget());
    // The crowd knows just the next few corners. Unless the last of them is the path's end, the
    // rest of the way is unknown here; pathDistance measures it in full.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return std::nullopt;
    float d = 0;
    const float* from = ag->npos;
    // Adds up the legs from the agent through each corner: 3 to the first and 4 on to the second
    // gives 7.
    for (int i = 0; i < ag->ncorners; ++i) {
        d += dtVdist(from, &ag->cornerVerts[3 * i]);
        from = &ag->cornerVerts[3 * i];
    }
    return d;
}

// While a path is still being searched, the straight line to the target stands in for its length;
// without a target, or after a failed one, the result is 0.
float NavMeshSystem::pathDistance(int slot) const {
    const Impl& m = *impl_;
    const dtCrowdAgent* ag = m.crowd->getAgent(slot);
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            break;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return dtVdist(ag->npos, ag->targetPos);
        default:
            return 0;
    }
    float points[3 * kMaxPathPolys];
    int count = 0;
    // Pulls the corridor's polygons into a line of corner points beginning at the agent. If that
    // fails, the straight distance to the corridor's end is used.
    if (dtStatusFailed(m.query->findStraightPath(
            ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
            points, nullptr, nullptr, &count, kMaxPathPolys)))
        return dtVdist(ag->npos, ag->corridor.getTarget());
    float d = 0;
    for (int i = 1; i < count; ++i) d += dtVdist(&points[3 * (i - 1)], &points[3 * i]);
    return d;
}

}  // namespace cs
