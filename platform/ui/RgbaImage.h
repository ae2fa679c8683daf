#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/Color.h"

namespace cs {

// Pixels made in code, 8-bit RGBA, rows from the top.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    void set(int x, int y, Color c) {
        uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        auto byte = [](float f) { return uint8_t(f <= 0 ? 0 : f >= 1 ? 255 : f * 255 + 0.5f); };
        p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }
};

}  // namespace cs
