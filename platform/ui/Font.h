#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cs {

// DejaVu Sans Bold baked once into an alpha atlas; lays out and measures UTF-8 lines.
class Font {
public:
    struct Quad {
        float x0, y0, x1, y1;  // pixels from the pen start on the baseline, y down
        float u0, v0, u1, v1;
    };

    static Font& instance();

    bool loaded() const { return !atlas_.empty(); }
    int atlasSize() const { return kAtlas; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // one byte per texel
    // Quads of a line at `pixelSize` (the font's em height) and its advance width.
    std::vector<Quad> layout(std::string_view line, float pixelSize, float* width = nullptr) const;
    float measure(std::string_view line, float pixelSize) const;
    // Distance from the baseline up to the top of capitals, and down to the lowest descender.
    float ascent(float pixelSize) const { return ascent_ * pixelSize / kBake; }
    float descent(float pixelSize) const { return descent_ * pixelSize / kBake; }

private:
    Font();
    static constexpr int kAtlas = 2048;
    static constexpr float kBake = 64;
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, xoff2, yoff2, advance;
    };
    const Glyph* glyph(uint32_t codepoint) const;

    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_;  // codepoints 32..255
    float ascent_ = 0, descent_ = 0;
};

// Decodes the next code point of UTF-8 text, moving `i` past it; bad bytes give '?'.
uint32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace cs
