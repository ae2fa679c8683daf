#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshSystem.h"

namespace cs {

// A baked navigation tile as Detour loads it, with what the bake reported about it.
struct NavTile {
    std::vector<unsigned char> data;  // Detour's tile data
    int polygons = 0;
    float cellHeight = 0;
    float bmin[3] = {}, bmax[3] = {};
};

// Baked tiles kept on disk between runs. A file holds the bake's inputs (the geometry and the
// settings) in full beside the tile and a checksum of the whole; it is used only when every
// input matches exactly and the checksum holds, so a stale or damaged file is never loaded.
std::optional<NavTile> readNavTile(const std::filesystem::path& file, const NavGeometry& geometry,
                                   const NavMeshSystem::Settings& settings);
// The same check on a file's bytes.
std::optional<NavTile> decodeNavTile(const std::vector<unsigned char>& bytes,
                                     const NavGeometry& geometry,
                                     const NavMeshSystem::Settings& settings);
// Writes through a temporary file renamed over `file`, so a reader never sees half a file;
// false when the folder cannot be written.
bool writeNavTile(const std::filesystem::path& file, const NavGeometry& geometry,
                  const NavMeshSystem::Settings& settings, const NavTile& tile);

}  // namespace cs
