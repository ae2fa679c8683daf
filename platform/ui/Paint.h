#pragma once

#include "platform/ui/RgbaImage.h"

// Small painting tools for pictures made in code: signed distances and coverage blending.
namespace cs::paint {

float clamp01(float v);

// Signed distance to a rounded rectangle of half size (hx, hy) centred on the origin.
float roundedRect(float x, float y, float hx, float hy, float r);

// Over-blends `c` with coverage `a` (0..1) onto the pixel at (x, y).
void blend(RgbaImage& img, int x, int y, Color c, float a);

// Calls shade(x, y, fx, fy) for every pixel; (fx, fy) is the pixel's centre measured from the
// image's centre.
template <class F>
void each(RgbaImage& img, F shade) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            shade(x, y, x + 0.5f - img.width / 2.0f, y + 0.5f - img.height / 2.0f);
}

}  // namespace cs::paint
