/*
 * Measures how far a point lies from a rounded rectangle's outline and lays colours over
 * straight-alpha pixels in proportion to coverage.
 */
#include "platform/ui/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cs::paint {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float roundedRect(float x, float y, float hx, float hy, float r) {
    // Negative inside, zero on the outline, positive outside.
    float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void blend(RgbaImage& img, int x, int y, Color c, float a) {
    a = clamp01(a) * c.a;
    if (a <= 0) return;
    uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    float da = p[3] / 255.0f, oa = a + da * (1 - a);
    auto ch = [&](int k, float src) {
        float dst = p[k] / 255.0f;
        // Colours are stored unmultiplied by alpha, so the mix is divided by the new alpha oa;
        // without that, translucent pixels would darken.
        float v = oa > 0 ? (src * a + dst * da * (1 - a)) / oa : 0;
        p[k] = uint8_t(clamp01(v) * 255 + 0.5f);
    };
    ch(0, c.r), ch(1, c.g), ch(2, c.b);
    p[3] = uint8_t(clamp01(oa) * 255 + 0.5f);
}

}  // namespace cs::paint
