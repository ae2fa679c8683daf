/*
 * Turns lines of UTF-8 text into textured quads, rasterising glyphs with stb_truetype into one
 * shared alpha atlas. Laying out a line decodes each character, looks up its glyph in a cache,
 * bakes it on first use and moves a pen along. The constructor has to load a face and start the
 * packer before anything can be baked; if either step fails the atlas is left empty and the font
 * counts as not loaded.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cs {
namespace {
// The chain: the first face with a glyph for a character draws it.
constexpr const char* kFacePaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};
constexpr uint32_t kFirst = 32, kLast = 255;

// A file that cannot be opened gives an empty buffer, which the constructor takes as a face to
// skip.
std::vector<unsigned char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

struct Font::Faces {
    struct Face {
        std::vector<unsigned char> ttf;
        stbtt_fontinfo info;
    };
    std::vector<Face> faces;
    stbtt_pack_context pack;
    bool packing = false;
    // The packer is ended only if it was begun, since its state is uninitialised until then.
    ~Faces() {
        if (packing) stbtt_PackEnd(&pack);
    }
};

// Needs i < s.size(). The lead byte gives the number of continuation bytes, and each adds six
// bits: C3 A9 keeps 3 from the lead, then (3 << 6) | 0x29 gives U+00E9.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is decoded afresh by the next
        // call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

Font& Font::instance() {
    static Font font;
    return font;
}

Font::~Font() = default;

Font::Font() : faces_(std::make_unique<Faces>()) {
    for (const char* path : kFacePaths) {
        Faces::Face f;
        f.ttf = readFile(path);
        if (f.ttf.empty() || !stbtt_InitFont(&f.info, f.ttf.data(), 0)) continue;
        faces_->faces.push_back(std::move(f));
    }
    if (faces_->faces.empty()) return;
    // Moving the buffers above may not move their bytes, but the infos point into them: set
    // them up again where the bytes now live.
    for (auto& f : faces_->faces) stbtt_InitFont(&f.info, f.ttf.data(), 0);
    // The packer keeps a pointer into this buffer and later bakes write through it, so it must not
    // be resized while packing is on.
    atlas_.assign(size_t(kAtlas) * kAtlas, 0);
    if (!stbtt_PackBegin(&faces_->pack, atlas_.data(), kAtlas, kAtlas, 0, 2, nullptr)) {
        atlas_.clear();
        return;
    }
    faces_->packing = true;
    const stbtt_fontinfo& info = faces_->faces.front().info;
    float s = stbtt_ScaleForPixelHeight(&info, kBake);
    int x0, y0, x1, y1;
    // Capital height from 'H' reads better for centring than the font's full ascent.
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
    ascent_ = y1 * s;
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    descent_ = -desc * s;
    for (uint32_t cp = kFirst; cp <= kLast; ++cp) bake(cp);
}

bool Font::covers(uint32_t cp) const {
    for (const auto& f : faces_->faces)
        if (stbtt_FindGlyphIndex(&f.info, int(cp)) != 0) return true;
    return false;
}

const Font::Glyph* Font::bake(uint32_t cp) const {
    if (!faces_->packing) return nullptr;
    for (auto& f : faces_->faces) {
        if (stbtt_FindGlyphIndex(&f.info, int(cp)) == 0) continue;
        stbtt_packedchar c;
        // Latin-1 gets horizontal oversampling; the rest keeps atlas room for many more.
        stbtt_PackSetOversampling(&faces_->pack, cp <= kLast ? 2 : 1, 1);
        if (!stbtt_PackFontRange(&faces_->pack, f.ttf.data(), 0, kBake, int(cp), 1, &c))
            return nullptr;  // the atlas is full
        version_++;
        // The pointer stays good as more glyphs are added, because an unordered_map does not move
        // its elements when it rehashes.
        return &(glyphs_[cp] = {float(c.x0), float(c.y0), float(c.x1), float(c.y1), c.xoff, c.yoff,
                                c.xoff2, c.yoff2, c.xadvance});
    }
    return nullptr;
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (!missing_.count(cp)) {
        if (const Glyph* g = bake(cp)) return g;
        // Remembers a failed bake, so the faces are not searched again for this character.
        missing_[cp] = true;
    }
    // Stops the recursion when the substitute itself cannot be drawn.
    if (cp == '?') return nullptr;
    return glyph('?');
}
std::vector<Font::Quad> Font::layout(std::string_view line, float size, float* width) const {
    std::vector<Quad> out;
    float k = size / kBake, pen = 0, inv = 1.0f / kAtlas;
    for (size_t i = 0; i < line.size();) {
        const Glyph* g = glyph(nextCodepoint(line, i));
        if (!g) break;
        // A blank glyph such as a space gets no quad but still advances the pen.
        if (g->x1 > g->x0)
            out.push_back({pen + g->xoff * k, g->yoff * k, pen + g->xoff2 * k, g->yoff2 * k,
                           g->x0 * inv, g->y0 * inv, g->x1 * inv, g->y1 * inv});
        pen += g->advance * k;
    }
    if (width) *width = pen;
    return out;
}

float Font::measure(std::string_view line, float size) const {
    float w = 0;
    layout(line, size, &w);
    return w;
}

}  // namespace cs
