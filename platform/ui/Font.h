#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cs {

// DejaVu Sans Bold with fallbacks (DejaVu Sans, then Droid Sans Fallback for Chinese, Japanese
// and Korean) baked into one alpha atlas: Latin-1 at start-up, any other character the first
// time it is laid out. Lays out and measures UTF-8 lines. Main thread only.
class Font {
public:
    struct Quad {
        float x0, y0, x1, y1;  // pixels from the pen start on the baseline, y down
        float u0, v0, u1, v1;
    };

    static Font& instance();
    ~Font();

    bool loaded() const { return !atlas_.empty(); }
    int atlasSize() const { return kAtlas; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // one byte per texel
    // Goes up each time characters are added to the atlas, so a drawn copy can be refreshed.
    uint32_t atlasVersion() const { return version_; }
    // Quads of a line at `pixelSize` (the font's em height) and its advance width.
    std::vector<Quad> layout(std::string_view line, float pixelSize, float* width = nullptr) const;
    float measure(std::string_view line, float pixelSize) const;
    // Distance from the baseline up to the top of capitals, and down to the lowest descender.
    float ascent(float pixelSize) const { return ascent_ * pixelSize / kBake; }
    float descent(float pixelSize) const { return descent_ * pixelSize / kBake; }
    // Whether some face of the chain has a glyph for the code point.
    bool covers(uint32_t codepoint) const;

private:
    Font();
    static constexpr int kAtlas = 2048;
    static constexpr float kBake = 64;
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, xoff2, yoff2, advance;
    };
    struct Faces;  // the font files and the atlas packer
    const Glyph* glyph(uint32_t codepoint) const;
    const Glyph* bake(uint32_t codepoint) const;

    std::unique_ptr<Faces> faces_;
    mutable std::vector<uint8_t> atlas_;
    mutable std::unordered_map<uint32_t, Glyph> glyphs_;
    mutable std::unordered_map<uint32_t, bool> missing_;  // looked for in every face, not found
    mutable uint32_t version_ = 1;
    float ascent_ = 0, descent_ = 0;
};

// Decodes the next code point of UTF-8 text, moving `i` past it; bad bytes give '?'.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace cs
