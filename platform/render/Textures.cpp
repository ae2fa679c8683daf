#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace cs {
namespace {

float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Smooth value noise in 0..1, tiling every `period` cells.
float noise(float x, float y, int period, int seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) {
        return hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
    };
    float a = h(xi, yi) + (h(xi + 1, yi) - h(xi, yi)) * fx;
    float b = h(xi, yi + 1) + (h(xi + 1, yi + 1) - h(xi, yi + 1)) * fx;
    return a + (b - a) * fy;
}

Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The pitch's top face: u across x in [-34, 34], v along z in [-62, 62].
RgbaImage felt() {
    const int w = 512, h = 1024;
    RgbaImage img(w, h);
    const float halfW = 34, halfL = 62, lineW = 0.32f;
    Color base{0.11f, 0.42f, 0.17f, 1};
    auto line = [&](float d) {
        return std::clamp(1.0f - (std::fabs(d) - lineW) / 0.12f, 0.f, 1.f);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float wx = (x + 0.5f) / w * 2 * halfW - halfW;
            float wz = (y + 0.5f) / h * 2 * halfL - halfL;
            float fibre = noise(x * 0.5f, y * 0.5f, w / 2, 1) * 0.5f +
                          noise(x * 0.08f, y * 0.08f, 64, 2) * 0.5f;
            bool stripe = int(std::floor((wz + 52) / 8)) % 2 == 0;
            Color c = shade(base, 0.9f + 0.14f * fibre + (stripe ? 0.05f : 0));
            float m = 0;
            bool inside = std::fabs(wx) <= 32.2f && std::fabs(wz) <= 52.2f;
            if (inside) {
                m = std::max(m, line(std::fabs(wx) - 32));
                m = std::max(m, line(std::fabs(wz) - 52));
                m = std::max(m, line(wz));
                float r = std::sqrt(wx * wx + wz * wz);
                m = std::max(m, line(r - 9));
                m = std::max(m, std::clamp(1.0f - (r - 0.6f) / 0.12f, 0.f, 1.f));
                // Penalty boxes and their spots.
                float az = 52 - std::fabs(wz);
                if (az <= 13 && std::fabs(wx) <= 15)
                    m = std::max({m, line(std::fabs(wx) - 15), line(az - 13)});
                if (az <= 5 && std::fabs(wx) <= 7)
                    m = std::max({m, line(std::fabs(wx) - 7), line(az - 5)});
                float sx = wx, sz = az - 9;
                m = std::max(
                    m, std::clamp(1.0f - (std::sqrt(sx * sx + sz * sz) - 0.45f) / 0.12f, 0.f, 1.f));
            } else {
                c = shade(c, 0.8f);
            }
            img.set(x, y, mix(c, {0.93f, 0.95f, 0.9f, 1}, m * 0.9f));
        }
    return img;
}

RgbaImage wood(Color light, Color dark, float rings, int seed) {
    const int n = 256;
    RgbaImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float warp = noise(x * 0.02f, y * 0.15f, 8, seed) * 3;
            float g = 0.5f + 0.5f * std::sin((y / float(n) * rings + warp) * 2 * kPi);
            float fine = noise(x * 0.6f, y * 4.f, 128, seed + 1);
            img.set(x, y, shade(mix(light, dark, g * 0.7f), 0.9f + 0.15f * fine));
        }
    return img;
}

RgbaImage planks() {
    RgbaImage img = wood({0.62f, 0.42f, 0.26f, 1}, {0.42f, 0.26f, 0.14f, 1}, 9, 5);
    // Eight planks across, each a slightly different tone, with dark seams.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            int plank = x / 32;
            float tone = 0.85f + 0.3f * hash(plank, (y + plank * 97) / 256, 9);
            uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
            bool seam = x % 32 == 0 || (y + plank * 61) % 256 == 0;
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::min(255.f, p[k] * (seam ? 0.4f : tone)));
        }
    return img;
}

RgbaImage plaster() {
    const int n = 256;
    RgbaImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float f = noise(x * 0.1f, y * 0.1f, 26, 11) * 0.6f +
                      noise(x * 0.5f, y * 0.5f, 128, 12) * 0.4f;
            img.set(x, y, shade({0.93f, 0.8f, 0.62f, 1}, 0.92f + 0.1f * f));
        }
    return img;
}

RgbaImage net() {
    const int n = 64;
    RgbaImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Diamond mesh: two diagonal families of strings.
            int a = (x + y) % 16, b = (x - y + 64) % 16;
            bool string = a < 2 || b < 2;
            img.set(x, y, string ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0});
        }
    return img;
}

// Twelve panels round the equator alternating colours, white caps with a coloured star of
// lines, so rolling and spinning both show.
RgbaImage ball(Color a, Color b) {
    const int w = 512, h = 256;
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            float lat = (v - 0.5f) * kPi;  // -pi/2..pi/2
            int panel = int(u * 12);
            Color c = panel % 2 ? a : b;
            if (std::fabs(lat) > 1.05f) c = {0.97f, 0.97f, 0.95f, 1};
            // A band of dots on the equator.
            float du = std::fmod(u * 24, 1.0f) - 0.5f, dv = (v - 0.5f) * 12;
            if (du * du + dv * dv < 0.08f) c = {0.98f, 0.98f, 0.98f, 1};
            float seam = std::fabs(std::fmod(u * 12, 1.0f) - 0.5f);
            if (seam > 0.47f && std::fabs(lat) < 1.05f) c = shade(c, 0.55f);
            if (std::fabs(std::fabs(lat) - 1.05f) < 0.02f) c = shade(c, 0.55f);
            img.set(x, y, c);
        }
    return img;
}

RgbaImage tyre() {
    const int w = 128, h = 32;
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool tread = (x / 4) % 2 == 0;
            img.set(x, y, tread ? Color{0.09f, 0.09f, 0.1f, 1} : Color{0.16f, 0.16f, 0.17f, 1});
        }
    return img;
}

}  // namespace

RgbaImage makeTexture(std::string_view name) {
    if (name == "felt") return felt();
    if (name == "wood") return wood({0.66f, 0.38f, 0.18f, 1}, {0.38f, 0.18f, 0.07f, 1}, 6, 3);
    if (name == "planks") return planks();
    if (name == "plaster") return plaster();
    if (name == "net") return net();
    if (name == "ball0") return ball({0.98f, 0.55f, 0.05f, 1}, {0.97f, 0.97f, 0.95f, 1});
    if (name == "ball1") return ball({0.1f, 0.2f, 0.75f, 1}, {0.97f, 0.97f, 0.95f, 1});
    if (name == "tyre") return tyre();
    RgbaImage white(1, 1);
    white.set(0, 0, Color::white());
    return white;
}

}  // namespace cs
