/*
 * Stores a baked tile in a file that opens with everything it was baked from, so a file fits when
 * that opening equals the current inputs byte for byte. Reader and writer build it with the same
 * inputsOf. Behind it come the polygon count, cell height, bounds, tile bytes and a checksum. A
 * mismatch or damage yields no tile, never a partial one, so the caller can simply bake again.
 */
#include "platform/nav/NavTileFile.h"

#include <DetourNavMesh.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace cs {
namespace fs = std::filesystem;
namespace {

constexpr char kMagic[8] = {'C', 'S', 'N', 'A', 'V', 'T', 'I', 'L'};
// Raise whenever the bake itself changes (its fixed parameters, the layout below), so that
// files baked by an older game are rebuilt. Detour's own data version is stored beside it.
constexpr uint32_t kFormatVersion = 1;

// FNV-1a, used to notice cut or garbled files. The product wraps at 64 bits by design.
uint64_t fnv1a(const unsigned char* p, size_t n, uint64_t h = 14695981039346656037ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Appends values as raw memory in the machine's own byte order, so it suits plain types without
// pointers or padding.
class Writer {
public:
    template <class T>
    void put(const T& v) {
        bytes(&v, sizeof v);
    }
    template <class T>
    void putArray(const std::vector<T>& v) {
        // The count goes first, in 32 bits: three floats take 4 + 12 = 16 bytes.
        put(static_cast<uint32_t>(v.size()));
        bytes(v.data(), v.size() * sizeof(T));
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    }
    std::vector<unsigned char> out;
};

// Reads in the order Writer wrote. It refers to the caller's bytes, which must outlive it, and at_
// never passes their end, so the subtractions below cannot wrap.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& in) : in_(in) {}
    template <class T>
    bool get(T& v) {
        return bytes(&v, sizeof v);
    }
    template <class T>
    bool getArray(std::vector<T>& v) {
        uint32_t n = 0;
        // Dividing the bytes left avoids an overflowing product, and checking before resize keeps
        // a damaged count from allocating: 10 bytes left hold at most 2 floats.
        if (!get(n) || n > (in_.size() - at_) / sizeof(T)) return false;
        v.resize(n);
        return bytes(v.data(), n * sizeof(T));
    }
    bool bytes(void* p, size_t n) {
        if (n > in_.size() - at_) return false;
        if (n) std::memcpy(p, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    size_t at() const { return at_; }

private:
    const std::vector<unsigned char>& in_;
    size_t at_ = 0;
};

// A new setting that affects the bake must be added here too, or old files would still match after
// it changes. Writing field by field keeps struct padding out of the comparison.
void putSettings(Writer& w, const NavMeshSystem::Settings& s) {
    w.put(s.cellSize);
    w.put(s.cellHeight);
    w.put(s.agentRadius);
    w.put(s.agentHeight);
    w.put(s.maxClimb);
    w.put(s.maxSlope);
    w.put(static_cast<int32_t>(s.maxAgents));
}

// Everything the tile was baked from, in the order the file holds it.
std::vector<unsigned char> inputsOf(const NavGeometry& geometry,
                                    const NavMeshSystem::Settings& settings) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.put(kFormatVersion);
    w.put(static_cast<int32_t>(DT_NAVMESH_VERSION));
    putSettings(w, settings);
    w.putArray(geometry.vertices);
    w.putArray(geometry.triangles);
    return w.out;
}

}  // namespace

std::optional<NavTile> readNavTile(const fs::path& file, const NavGeometry& geometry,
                                   const NavMeshSystem::Settings& settings) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    return decodeNavTile(bytes, geometry, settings);
}

std::optional<NavTile> decodeNavTile(const std::vector<unsigned char>& bytes,
                                     const NavGeometry& geometry,
                                     const NavMeshSystem::Settings& settings) {
    const std::vector<unsigned char> inputs = inputsOf(geometry, settings);
    // The size check comes first, so that both the comparison and the subtraction for `body` stay
    // in range.
    if (bytes.size() < inputs.size() + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), inputs.data(), inputs.size()) != 0)
        return std::nullopt;
    uint64_t sum = 0;
    const size_t body = bytes.size() - sizeof sum;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (sum != fnv1a(bytes.data(), body)) return std::nullopt;

    // The opening was compared above, so it is read into a scratch buffer just to move past it.
    // The tile must then end exactly where the checksum begins.
    std::vector<unsigned char> skip(inputs.size());
    Reader r(bytes);
    NavTile tile;
    int32_t polygons = 0;
    if (!r.bytes(skip.data(), skip.size()) || !r.get(polygons) || !r.get(tile.cellHeight) ||
        !r.bytes(tile.bmin, sizeof tile.bmin) || !r.bytes(tile.bmax, sizeof tile.bmax) ||
        !r.getArray(tile.data) || r.at() != body)
        return std::nullopt;
    tile.polygons = polygons;
    // Detour checks the rest when it loads the tile; the header must at least be whole.
    if (tile.data.size() < sizeof(dtMeshHeader)) return std::nullopt;
    return tile;
}

bool writeNavTile(const fs::path& file, const NavGeometry& geometry,
                  const NavMeshSystem::Settings& settings, const NavTile& tile) {
    Writer w;
    w.out = inputsOf(geometry, settings);
    w.put(static_cast<int32_t>(tile.polygons));
    w.put(tile.cellHeight);
    w.bytes(tile.bmin, sizeof tile.bmin);
    w.bytes(tile.bmax, sizeof tile.bmax);
    w.putArray(tile.data);
    // The sum is computed before put appends it, so it covers all bytes ahead of itself, as
    // decodeNavTile expects.
    w.put(fnv1a(w.out.data(), w.out.size()));

    std::error_code ec;
    // An error here needs no check: without the folder, opening the temporary file fails.
    fs::create_directories(file.parent_path(), ec);
    // One temporary name per process, so two games baking at once do not write one file.
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(w.out.data()),
                  static_cast<std::streamsize>(w.out.size()));
        // Flushing brings out late write errors, such as a full disk, before the file can replace
        // a good one.
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream is closed by now, and the temporary file sits in the same folder, so the rename
    // swaps in a complete file in one step.
    fs::rename(temp, file, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace cs
