/*
 * Paints procedural surface images on the CPU, texel by texel, from a name. makeTexture picks a
 * generator and its colours; the generator loops over its image, computes a colour from the texel
 * position and writes it. Variation comes from a seeded integer hash, used directly for per-cell
 * choices or smoothed into tiling noise, so a name gives the same picture on every call. The pitch
 * and neon tables share one function for line coverage, working in table units rather than texels.
 * No state is kept between calls, so each one repeats the full work.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace cs {
namespace {

// Unsigned arithmetic makes the overflow wrap in a defined way. Keeping 24 bits lets the value
// convert to float exactly. The result includes both 0 and 1, so callers that scale it to an index
// must cope with the top value.
float hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Smooth value noise in 0..1, tiling every `period` cells.
float noise(float x, float y, int period, int seed) {
    // floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates too.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    // Eases the fractions so the slope is zero at cell borders; plain linear blending would show
    // the grid as creases.
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 8, cell -1 gives -1, then 7. period must be positive.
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

// Pitch markings at a point of the playing area (x in [-32, 32], z in [-52, 52]): how much of
// a line covers it, 0..1. The pool style adds the baulk line and its D, and spots.
float markings(float wx, float wz, float lineW, bool pool) {
    // d is the signed distance from the line's centre, so lineW is half the painted width.
    // Coverage fades over a further 0.12 units: with lineW 0.32, a point 0.38 away gets 0.5.
    auto line = [&](float d) {
        return std::clamp(1.0f - (std::fabs(d) - lineW) / 0.12f, 0.f, 1.f);
    };
    auto spot = [&](float x, float z, float r) {
        return std::clamp(1.0f - (std::sqrt(x * x + z * z) - r) / 0.12f, 0.f, 1.f);
    };
    // Coverage is combined with max, not added, so crossings stay within 1.
    float m = 0;
    m = std::max(m, line(std::fabs(wx) - 32));
    m = std::max(m, line(std::fabs(wz) - 52));
    m = std::max(m, line(wz));
    float r = std::sqrt(wx * wx + wz * wz);
    m = std::max(m, line(r - 9));
    m = std::max(m, spot(wx, wz, 0.6f));
    // Penalty boxes and their spots.
    float az = 52 - std::fabs(wz);
    // az is the distance in from the nearer end line, so one set of tests draws both ends. The
    // range checks keep each line on its box; without them it would run across the whole pitch.
    if (az <= 13 && std::fabs(wx) <= 15) m = std::max({m, line(std::fabs(wx) - 15), line(az - 13)});
    if (az <= 5 && std::fabs(wx) <= 7) m = std::max({m, line(std::fabs(wx) - 7), line(az - 5)});
    m = std::max(m, spot(wx, az - 9, 0.45f));
    if (pool) {
        // bz is zero on the baulk line at z = -30. The half circle of radius 8 is drawn only where
        // bz is negative, towards the z = -52 end.
        float bz = wz + 30;
        m = std::max(m, line(bz) * 0.8f);
        if (bz < 0) m = std::max(m, line(std::sqrt(wx * wx + bz * bz) - 8) * 0.8f);
        m = std::max({m, spot(wx, wz - 30, 0.5f), spot(wx, wz - 40, 0.5f)});
    }
    return m;
}

// The pitch's top face: u across x in [-34, 34], v along z in [-62, 62] for the club's felt
// (it runs under the goals), [-54, 54] for pool cloth (it stops at the cushions).
RgbaImage felt(Color base, bool pool) {
    const int w = 512, h = pool ? 896 : 1024;
    RgbaImage img(w, h);
    const float halfW = 34, halfL = pool ? 54 : 62, lineW = pool ? 0.22f : 0.32f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half texel samples at texel centres: column 0 maps to about -33.93, not -34.
            float wx = (x + 0.5f) / w * 2 * halfW - halfW;
            float wz = (y + 0.5f) / h * 2 * halfL - halfL;
            float fibre = noise(x * 0.5f, y * 0.5f, w / 2, 1) * 0.5f +
                          noise(x * 0.08f, y * 0.08f, 64, 2) * 0.5f;
            // Club felt is mown in stripes; pool cloth is plain and finer.
            bool stripe = !pool && int(std::floor((wz + 52) / 8)) % 2 == 0;
            // Fibre is in 0..1, so club felt varies from 0.9 to 1.04, plus 0.05 on stripes, and
            // pool cloth from 0.95 to 1.02. Stripe numbers go negative beyond z = -52, but testing
            // the remainder against zero still alternates correctly.
            Color c = shade(base, (pool ? 0.95f : 0.9f) + (pool ? 0.07f : 0.14f) * fibre +
                                      (stripe ? 0.05f : 0));
            float m = 0;
            // The extra 0.2 lets the boundary lines extend slightly past 32 and 52; beyond that
            // the surface is darkened and has no markings.
            bool inside = std::fabs(wx) <= 32.2f && std::fabs(wz) <= 52.2f;
            if (inside)
                m = markings(wx, wz, lineW, pool);
            else
                c = shade(c, 0.8f);
            // Paint covers at most 90 percent, so the fibre still shows through the lines.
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
            // rings is the number of light-dark cycles down the image, and the noise shifts the
            // phase by up to three cycles to bend the grain.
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
            // Edits the finished wood in place, scaling three of the four bytes per pixel and
            // leaving the fourth alone.
            uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
            // End seams are staggered by 61 texels per plank: plank 0 has its seam at y = 0, plank
            // 1 at 195, plank 2 at 134.
            bool seam = x % 32 == 0 || (y + plank * 61) % 256 == 0;
            // Tone can reach 1.15, so a byte of 240 would become 276; the cap keeps it within a
            // byte.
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
            // u stays below 1, so panels run 0 to 11. The even count keeps colours alternating
            // where the texture wraps.
            int panel = int(u * 12);
            Color c = panel % 2 ? a : b;
            if (std::fabs(lat) > 1.05f) c = {0.97f, 0.97f, 0.95f, 1};
            // A band of dots on the equator.
            float du = std::fmod(u * 24, 1.0f) - 0.5f, dv = (v - 0.5f) * 12;
            // Two dots per panel. The factors 24 and 12 match the 2:1 image, making each dot round
            // in texels, about 6 in radius.
            if (du * du + dv * dv < 0.08f) c = {0.98f, 0.98f, 0.98f, 1};
            // The value approaches 0.5 at panel borders, so the 0.47 test darkens a little over
            // one texel on each side.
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

// The arcade table's top: u across x in [-32, 32], v along z in [-54, 54]. A dark deck with a
// faint hexagon grid and glowing lines in the given colour.
RgbaImage neonDeck(Color glow, Color deck) {
    const int w = 512, h = 864;
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float wx = (x + 0.5f) / w * 64 - 32;
            float wz = (y + 0.5f) / h * 108 - 54;
            // Hexagons 3 across: distance to the nearest cell centre on two offset grids.
            float hx = wx / 3.0f, hz = wz / 2.6f;
            // Distances are squared and in cell units. Where both grids are farthest, such as
            // (0.5, 0), d is 0.25 and the glow is full; it fades out by 0.16.
            float ax = hx - std::round(hx), az = hz - std::round(hz);
            float bx = hx - 0.5f - std::round(hx - 0.5f), bz = hz - 0.5f - std::round(hz - 0.5f);
            float d = std::min(ax * ax + az * az, bx * bx + bz * bz);
            float cell = std::clamp((d - 0.16f) / 0.04f, 0.f, 1.f);
            float grain = noise(x * 0.3f, y * 0.3f, 128, 21);
            Color c = shade(deck, 0.85f + 0.25f * grain);
            c = mix(c, shade(glow, 0.35f), cell * 0.35f);
            float m = std::fabs(wx) <= 32.2f && std::fabs(wz) <= 52.2f
                          ? markings(wx, wz, 0.36f, false)
                          : 0.f;
            // Lines glow: a bright core and a soft halo.
            float halo = std::fabs(wx) <= 33 && std::fabs(wz) <= 53
                             ? markings(wx, wz, 1.1f, false) * 0.35f
                             : 0.f;
            // The halo is the same markings drawn wider at 35 percent. At 0.8 units from a lone
            // line the core is 0 and the halo 0.35; max keeps the halo from dimming the core.
            c = mix(c, glow, std::max(m, halo));
            c = mix(c, {1, 1, 1, 1}, m * 0.35f);
            img.set(x, y, c);
        }
    return img;
}

// Brushed metal with a band of warning chevrons, for the arcade's rails.
RgbaImage metal(Color paint, Color stripe) {
    const int n = 256;
    RgbaImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float brush = noise(x * 0.02f, y * 1.5f, 64, 31) * 0.6f +
                          noise(x * 0.5f, y * 3.f, 128, 32) * 0.4f;
            Color c = shade(paint, 0.8f + 0.3f * brush);
            // Folding y about the middle mirrors the diagonals into chevrons: rows 100 and 156
            // both add 100.
            bool chevron = ((x + (y > n / 2 ? n - y : y)) / 24) % 2 == 0;
            if (y > n * 0.35f && y < n * 0.65f && chevron) c = shade(stripe, 0.85f + 0.2f * brush);
            // Rivets along both edges.
            for (float ry : {n * 0.12f, n * 0.88f}) {
                float dx = std::fmod(float(x), 32.0f) - 16, dy = y - ry;
                // The comparison counts as 1 or 0, lighting a rivet's upper half at 1.2 and its
                // lower half at 0.8.
                if (dx * dx + dy * dy < 16)
                    c = shade({0.85f, 0.85f, 0.9f, 1}, 0.8f + 0.4f * (dy < 0));
            }
            img.set(x, y, c);
        }
    return img;
}

// The arcade hall's carpet: dark blue with bright scattered shapes.
RgbaImage arcadeCarpet() {
    const int n = 256;
    RgbaImage img(n, n);
    const Color pop[] = {
        {1, 0.2f, 0.6f, 1}, {0.2f, 0.9f, 1, 1}, {1, 0.85f, 0.1f, 1}, {0.5f, 1, 0.3f, 1}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c =
                shade({0.07f, 0.06f, 0.2f, 1}, 0.85f + 0.3f * noise(x * 0.7f, y * 0.7f, 179, 41));
            int cx = x / 32, cy = y / 32;
            // Centres lie 8 to 24 texels into a 32-texel cell and shapes reach less than 6, so
            // none is cut off at a cell border.
            float px = 8 + hash(cx, cy, 42) * 16, py = 8 + hash(cx, cy, 43) * 16;
            float dx = x % 32 - px, dy = y % 32 - py;
            // A hash of exactly 1 gives kind 3, which falls through to the diamond.
            int kind = int(hash(cx, cy, 44) * 3);
            bool on = kind == 0   ? dx * dx + dy * dy < 12 && dx * dx + dy * dy > 4
                      : kind == 1 ? std::fabs(dx) < 1.2f || std::fabs(dy) < 1.2f
                                  : std::fabs(dx) + std::fabs(dy) < 4;
            // The limit of 6 also gives the crosses their arm length. The remainder below keeps
            // the palette index valid when the hash is exactly 1.
            if (on && std::fabs(dx) < 6 && std::fabs(dy) < 6)
                c = pop[int(hash(cx, cy, 45) * 4) % 4];
            img.set(x, y, c);
        }
    return img;
}

}  // namespace

// Matching is exact and case-sensitive.
RgbaImage makeTexture(std::string_view name) {
    if (name == "felt") return felt({0.11f, 0.42f, 0.17f, 1}, false);
    if (name == "felt-blue") return felt({0.1f, 0.24f, 0.5f, 1}, false);
    if (name == "felt-claret") return felt({0.42f, 0.08f, 0.12f, 1}, false);
    if (name == "cloth-green") return felt({0.05f, 0.5f, 0.27f, 1}, true);
    if (name == "cloth-blue") return felt({0.08f, 0.36f, 0.62f, 1}, true);
    if (name == "cloth-red") return felt({0.58f, 0.1f, 0.1f, 1}, true);
    if (name == "wood") return wood({0.66f, 0.38f, 0.18f, 1}, {0.38f, 0.18f, 0.07f, 1}, 6, 3);
    if (name == "wood-walnut")
        return wood({0.42f, 0.27f, 0.16f, 1}, {0.22f, 0.13f, 0.07f, 1}, 8, 13);
    if (name == "wood-oak") return wood({0.78f, 0.6f, 0.38f, 1}, {0.56f, 0.4f, 0.22f, 1}, 5, 23);
    if (name == "wood-mahogany")
        return wood({0.5f, 0.16f, 0.08f, 1}, {0.27f, 0.07f, 0.04f, 1}, 10, 33);
    if (name == "wood-rosewood")
        return wood({0.4f, 0.13f, 0.12f, 1}, {0.16f, 0.05f, 0.05f, 1}, 14, 43);
    if (name == "wood-ebony")
        return wood({0.2f, 0.17f, 0.15f, 1}, {0.07f, 0.06f, 0.05f, 1}, 12, 53);
    if (name == "neon-cyan") return neonDeck({0.1f, 0.95f, 1, 1}, {0.05f, 0.07f, 0.13f, 1});
    if (name == "neon-magenta") return neonDeck({1, 0.2f, 0.85f, 1}, {0.1f, 0.04f, 0.12f, 1});
    if (name == "neon-lime") return neonDeck({0.6f, 1, 0.15f, 1}, {0.04f, 0.1f, 0.06f, 1});
    if (name == "metal-red") return metal({0.75f, 0.1f, 0.12f, 1}, {0.1f, 0.1f, 0.1f, 1});
    if (name == "metal-yellow") return metal({0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1});
    if (name == "metal-blue") return metal({0.55f, 0.6f, 0.7f, 1}, {0.15f, 0.35f, 0.95f, 1});
    if (name == "arcade-carpet") return arcadeCarpet();
    if (name == "planks") return planks();
    if (name == "plaster") return plaster();
    if (name == "net") return net();
    // The second colour equals the cap colour, so even panels match the caps, parted only by the
    // dark ring.
    if (name == "ball0") return ball({0.98f, 0.55f, 0.05f, 1}, {0.97f, 0.97f, 0.95f, 1});
    if (name == "ball1") return ball({0.1f, 0.2f, 0.75f, 1}, {0.97f, 0.97f, 0.95f, 1});
    if (name == "tyre") return tyre();
    // An unknown name is not an error: the caller gets a valid image of one white texel.
    RgbaImage white(1, 1);
    white.set(0, 0, Color::white());
    return white;
}

}  // namespace cs
