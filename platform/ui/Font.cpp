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
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr uint32_t kFirst = 32, kLast = 255;
}  // namespace

uint32_t nextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

Font& Font::instance() {
    static Font font;
    return font;
}

Font::Font() {
    std::ifstream in(kFontPath, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    if (ttf.empty()) return;
    std::vector<uint8_t> atlas(size_t(kAtlas) * kAtlas);
    std::vector<stbtt_packedchar> chars(kLast - kFirst + 1);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas.data(), kAtlas, kAtlas, 0, 2, nullptr)) return;
    stbtt_PackSetOversampling(&pc, 2, 1);
    int ok =
        stbtt_PackFontRange(&pc, ttf.data(), 0, kBake, kFirst, int(chars.size()), chars.data());
    stbtt_PackEnd(&pc);
    if (!ok) return;
    stbtt_fontinfo info;
    stbtt_InitFont(&info, ttf.data(), 0);
    float s = stbtt_ScaleForPixelHeight(&info, kBake);
    int x0, y0, x1, y1;
    // Capital height from 'H' reads better for centring than the font's full ascent.
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
    ascent_ = y1 * s;
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    descent_ = -desc * s;
    for (const auto& c : chars)
        glyphs_.push_back({float(c.x0), float(c.y0), float(c.x1), float(c.y1), c.xoff, c.yoff,
                           c.xoff2, c.yoff2, c.xadvance});
    atlas_ = std::move(atlas);
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
    if (cp < kFirst || cp > kLast) cp = '?';
    return glyphs_.empty() ? nullptr : &glyphs_[cp - kFirst];
}

std::vector<Font::Quad> Font::layout(std::string_view line, float size, float* width) const {
    std::vector<Quad> out;
    float k = size / kBake, pen = 0, inv = 1.0f / kAtlas;
    for (size_t i = 0; i < line.size();) {
        const Glyph* g = glyph(nextCodepoint(line, i));
        if (!g) break;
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
