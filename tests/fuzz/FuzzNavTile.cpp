// A kept navigation tile: the check on any bytes, and a tile it accepts is one that encodes
// this geometry's inputs with a good checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/nav/NavTileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const cs::NavGeometry geometry = [] {
        cs::NavGeometry g;
        g.vertices = {-1, 0, -1, 1, 0, -1, 1, 0, 1};
        g.triangles = {0, 2, 1};
        return g;
    }();
    const std::vector<unsigned char> bytes(data, data + size);
    auto tile = cs::decodeNavTile(bytes, geometry, cs::NavMeshSystem::Settings{});
    if (tile && tile->data.size() > size) __builtin_trap();
    return 0;
}
