/*
 * Paints interface pictures pixel by pixel in code. makePicture chooses a painter by name, asking
 * the registered ones before the built-in ones. The built-in painters blend their shapes back to
 * front, so the order of the blend calls decides what covers what. Many shapes are signed
 * distances, negative inside, and passing 0.5 - d as coverage fades an edge over one pixel. Shape
 * coordinates start at the image's centre with y running down, while a picture's width and height
 * are its default size on screen, separate from its pixel count.
 */
#include "platform/ui/Pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/Paint.h"

namespace cs {
namespace {

using paint::blend;
using paint::clamp01;
using paint::roundedRect;

// Text centred on (cx, cy), drawn from the font atlas.
void text(RgbaImage& img, std::string_view s, float cx, float cy, float size, Color c) {
    const Font& f = Font::instance();
    // Without a font the picture is still made, just without its text.
    if (!f.loaded()) return;
    float w = 0;
    auto quads = f.layout(s, size, &w);
    // Starts half the measured width to the left and puts the text's origin half an ascent below
    // cy, as y runs down.
    float ox = cx - w / 2, oy = cy + f.ascent(size) / 2;
    int n = f.atlasSize();
    for (const auto& q : quads)
        for (int y = int(oy + q.y0); y < int(std::ceil(oy + q.y1)); ++y)
            for (int x = int(ox + q.x0); x < int(std::ceil(ox + q.x1)); ++x) {
                // blend does no bounds check, so glyph parts beyond the image must be dropped
                // here.
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                // Carries the pixel's centre from its place in the quad to the same place in the
                // atlas, then takes the nearest texel; a u of exactly 1 would give column n, hence
                // the clamp below.
                float u = q.u0 + (x + 0.5f - ox - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0);
                float v = q.v0 + (y + 0.5f - oy - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0);
                int tx = std::clamp(int(u * n), 0, n - 1), ty = std::clamp(int(v * n), 0, n - 1);
                blend(img, x, y, c, f.atlas()[size_t(ty) * n + tx] / 255.0f);
            }
}

Picture panel(Color top, Color bottom, Color edge, int n, float radius, float border) {
    // The nine-slice border takes in the whole rounded corner, so stretching can't distort it:
    // radius 26 and border 4 keep 32 texels at each side of a 96 texel image, leaving 32 to
    // stretch.
    Picture p{RgbaImage(n, n), radius + border + 2, 400, 110};
    float h = n / 2.0f;
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        // The 1.5 inset leaves room for the soft edge, which would otherwise be cut off at the
        // image's sides.
        float d = roundedRect(fx, fy, h - 1.5f, h - 1.5f, radius);
        float t = float(y) / n;
        Color fill{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                   top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        blend(p.image, x, y, fill, 0.5f - d);
        // Covers only the band from the outline to `border` inside it. Each factor is clamped
        // before multiplying: deep inside, the first would grow far above 1 and spoil the fade of
        // the band's inner side.
        blend(p.image, x, y, edge, clamp01(0.5f - d) * clamp01(d + border + 0.5f));
    });
    return p;
}

Picture disc(int n, Color fill, Color edge, float edgeWidth) {
    Picture p{RgbaImage(n, n), 0, 100, 100};
    float r = n / 2.0f - 1.5f;
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        // The same distance rule as in panel, for a circle: 128 texels give a radius of 62.5.
        float d = std::sqrt(fx * fx + fy * fy) - r;
        blend(p.image, x, y, fill, 0.5f - d);
        blend(p.image, x, y, edge, clamp01(0.5f - d) * clamp01(d + edgeWidth + 0.5f));
    });
    return p;
}

Picture speaker(bool on) {
    Picture p = disc(128, {0.1f, 0.12f, 0.18f, 0.85f}, {1, 1, 1, 0.9f}, 5);
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        // Box and cone of the speaker.
        bool body = (fx > -34 && fx < -18 && std::fabs(fy) < 12) ||
                    (fx >= -18 && fx < 4 && std::fabs(fy) < 12 + (fx + 18) * 1.1f);
        // The cone's half height grows from 12 at its left end to about 36 at fx = 4. These shapes
        // are yes-or-no tests at full coverage, so their edges aren't softened.
        if (body) blend(p.image, x, y, Color::white(), 1);
        float r = std::sqrt((fx - 2) * (fx - 2) + fy * fy);
        // Sound waves: two rings of radius 18 and 32 round (2, 0), cut to a wedge opening to the
        // right.
        if (on && fx > 8 && std::fabs(fy) < fx * 1.2f &&
            (std::fabs(r - 18) < 3.5f || std::fabs(r - 32) < 3.5f))
            blend(p.image, x, y, Color::white(), 1);
        // |fx - 24| equals |fy| on both diagonals through (24, 0), so one test draws the whole
        // cross.
        if (!on && std::fabs(std::fabs(fx - 24) - std::fabs(fy)) < 3.5f && std::fabs(fy) < 14)
            blend(p.image, x, y, {1, 0.3f, 0.25f, 1}, 1);
    });
    return p;
}

Picture lock() {
    Picture p{RgbaImage(128, 128), 0, 90, 90};
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        // Subtracting 18 from fy moves the body down: it spans fy from -10 to 46.
        float body = roundedRect(fx, fy - 18, 36, 28, 8);
        blend(p.image, x, y, {0.98f, 0.78f, 0.2f, 1}, 0.5f - body);
        float r = std::sqrt(fx * fx + (fy + 10) * (fy + 10));
        // The shackle is a half ring above fy = -10 plus two straight legs down to fy = 0. Both
        // use radius 24 and half thickness 6, so they join without a step.
        if (fy < -10 && std::fabs(r - 24) < 6) blend(p.image, x, y, {0.85f, 0.85f, 0.9f, 1}, 1);
        if (std::fabs(fy + 10) < 10 && std::fabs(std::fabs(fx) - 24) < 6)
            blend(p.image, x, y, {0.85f, 0.85f, 0.9f, 1}, 1);
        float hole = std::sqrt(fx * fx + (fy - 14) * (fy - 14)) - 6;
        blend(p.image, x, y, {0.3f, 0.2f, 0.05f, 1}, 0.5f - hole);
    });
    return p;
}

Picture coin() {
    Picture p = disc(128, {1.0f, 0.8f, 0.15f, 1}, {0.75f, 0.5f, 0.05f, 1}, 8);
    p.width = p.height = 70;
    text(p.image, "C", 64, 64, 70, {0.75f, 0.5f, 0.05f, 1});
    return p;
}

// A golden pea whistle on its side: barrel, mouthpiece and the ring for the cord.
Picture whistle() {
    Picture p{RgbaImage(128, 128), 0, 100, 100};
    const Color gold{1.0f, 0.8f, 0.2f, 1}, dark{0.62f, 0.42f, 0.05f, 1};
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        float barrel = std::sqrt((fx + 8) * (fx + 8) + (fy - 8) * (fy - 8)) - 34;
        float mouth = roundedRect(fx - 34, fy + 12, 24, 10, 5);
        float ring = std::fabs(std::sqrt((fx + 30) * (fx + 30) + (fy + 34) * (fy + 34)) - 12) - 3;
        // The smallest distance joins the three parts into one shape, so no outline is drawn where
        // they overlap.
        float shape = std::min({barrel, mouth, ring});
        blend(p.image, x, y, dark, 0.5f - shape);
        // Adding 4 shrinks the shape, leaving a dark rim. The cord ring is only 3 deep from its
        // middle, so no gold fits and it stays dark.
        blend(p.image, x, y, gold, 0.5f - (shape + 4));
        float hole = std::sqrt((fx + 2) * (fx + 2) + (fy + 10) * (fy + 10)) - 8;
        blend(p.image, x, y, dark, 0.5f - hole);
        float shine = std::sqrt((fx + 22) * (fx + 22) + (fy - 0) * (fy - 0)) - 7;
        blend(p.image, x, y, {1, 1, 0.85f, 0.8f}, 0.5f - shine);
    });
    return p;
}

// A wooden treasure chest with a gold band and lock.
Picture chest() {
    Picture p{RgbaImage(128, 128), 0, 100, 100};
    const Color wood{0.55f, 0.3f, 0.12f, 1}, lid{0.66f, 0.38f, 0.15f, 1}, gold{1.0f, 0.8f, 0.2f, 1},
        edge{0.3f, 0.15f, 0.05f, 1};
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        float box = roundedRect(fx, fy - 18, 50, 30, 6);
        float top = roundedRect(fx, fy + 24, 50, 18, 14);
        blend(p.image, x, y, edge, 0.5f - std::min(box, top));
        // Box and lid are shrunk separately: the box's wood starts at fy = -8 and the lid's ends
        // at -10, which leaves a dark seam between them.
        blend(p.image, x, y, wood, 0.5f - (box + 4));
        blend(p.image, x, y, lid, 0.5f - (top + 4));
        if (std::fabs(fy - 6) < 5 && std::fabs(fx) < 50) blend(p.image, x, y, gold, 1);
        for (float bx : {-32.0f, 32.0f})
            if (std::fabs(fx - bx) < 5 && fy > -38 && fy < 46) blend(p.image, x, y, gold, 1);
        float lock = roundedRect(fx, fy - 8, 10, 12, 3);
        blend(p.image, x, y, gold, 0.5f - lock);
        float hole = std::sqrt(fx * fx + (fy - 8) * (fy - 8)) - 3;
        blend(p.image, x, y, edge, 0.5f - hole);
    });
    return p;
}

// A prize already taken: the prize faded, with a green tick in a disc over it.
Picture claimed(Picture base) {
    RgbaImage& img = base.image;
    // Scales alpha alone, which fades the prize without changing its colours. It must come before
    // the tick is painted, or the tick would fade too.
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        img.pixels[i + 3] = uint8_t(img.pixels[i + 3] * 0.45f);
    // The badge is laid out for 128 texels; in a 256 texel picture s is 2, so it keeps its share
    // of the image.
    float s = img.width / 128.0f;
    paint::each(img, [&](int x, int y, float fx, float fy) {
        fx /= s, fy /= s;
        float d = std::sqrt((fx - 22) * (fx - 22) + (fy - 22) * (fy - 22)) - 34;
        blend(img, x, y, {0.1f, 0.6f, 0.25f, 1}, 0.5f - d);
        blend(img, x, y, Color::white(), clamp01(0.5f - d) * clamp01(d + 4.5f));
        // The tick: two strokes meeting low on the left.
        auto stroke = [&](float ax, float ay, float bx, float by) {
            float px = fx - ax, py = fy - ay, qx = bx - ax, qy = by - ay;
            // Finds the nearest point on the segment from a to b; the clamp stops at its ends,
            // which rounds them. The two ends must differ, or this divides by zero.
            float t = clamp01((px * qx + py * qy) / (qx * qx + qy * qy));
            float dx = px - qx * t, dy = py - qy * t;
            return std::sqrt(dx * dx + dy * dy) - 5;
        };
        float tick = std::min(stroke(4, 22, 16, 36), stroke(16, 36, 40, 8));
        blend(img, x, y, Color::white(), 0.5f - tick);
    });
    return base;
}

Picture loading(int frame) {
    Picture p{RgbaImage(128, 128), 0, 120, 120};
    paint::each(p.image, [&](int x, int y, float fx, float fy) {
        float r = std::sqrt(fx * fx + fy * fy);
        float a = std::atan2(fy, fx) / (2 * kPi) + 0.5f;  // 0..1 round the ring
        // The angle can come out as exactly 1, giving segment 8, which the remainder wraps to 0.
        int seg = int(a * 8) % 8;
        // Distance from the segment's middle, 0 to 0.5; drawing only below 0.38 leaves gaps
        // between segments.
        float gap = std::fabs(std::fmod(a * 8, 1.0f) - 0.5f);
        if (std::fabs(r - 44) < 10 && gap < 0.38f) {
            // The segment just before `frame` is brightest and `frame` itself dimmest: for frame
            // 3, segment 2 gives 15 % 8 = 7 and segment 3 gives 16 % 8 = 0. Adding 16 keeps the
            // left side of % from going negative for frames 0 to 7. Each next frame turns the
            // pattern one segment clockwise.
            float bright = float((seg - frame + 16) % 8) / 7.0f;
            blend(p.image, x, y, {1, 1, 1, 0.25f + 0.75f * bright}, 1);
        }
    });
    return p;
}

Picture countdown(int n) {
    Picture p = disc(256, {0.95f, 0.45f, 0.1f, 0.95f}, {1, 1, 1, 1}, 12);
    p.width = p.height = 260;
    // The shadow goes first, shifted right and down, so the white digit covers most of it.
    text(p.image, std::to_string(n), 128 + 4, 128 + 6, 190, {0, 0, 0, 0.35f});
    text(p.image, std::to_string(n), 128, 128, 190, Color::white());
    return p;
}

// Pictures painted by the game itself, by name.
std::map<std::string, std::function<Picture()>, std::less<>>& registered() {
    // Built on first use, so pictures can be registered even while other statics are being set up.
    // The transparent std::less<> lets find take a string_view without making a string.
    static std::map<std::string, std::function<Picture()>, std::less<>> painters;
    return painters;
}

}  // namespace

void registerPicture(std::string name, std::function<Picture()> paint) {
    // Registering a name again replaces its painter.
    registered()[std::move(name)] = std::move(paint);
}

Picture makePicture(std::string_view name) {
    // Checked first, so a registered name takes the place of a built-in one, also after
    // "claimed-".
    if (auto it = registered().find(name); it != registered().end()) return it->second();
    if (name == "button") {
        Picture b =
            panel({1.0f, 0.68f, 0.2f, 1}, {0.92f, 0.38f, 0.08f, 1}, {1, 1, 1, 1}, 96, 26, 4);
        b.width = 220, b.height = 90;
        return b;
    }
    if (name == "sound-on" || name == "sound-off") return speaker(name == "sound-on");
    if (name == "lock") return lock();
    if (name == "solid") {
        // Opaque white, for a tint to colour: backdrops that must hide what is behind them.
        Picture s{RgbaImage(4, 4), 0, 100, 100};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) s.image.set(x, y, Color::white());
        return s;
    }
    if (name == "coin") return coin();
    if (name == "whistle") return whistle();
    if (name == "marker-ball") {
        // Where the ball is when it is out of view: a ball-blue disc in a white ring.
        Picture m = disc(128, {0.15f, 0.35f, 0.85f, 0.95f}, {1, 1, 1, 1}, 14);
        m.width = m.height = 80;
        return m;
    }
    if (name == "chest") return chest();
    // Paints whatever follows the 8-character prefix, then ticks it: "claimed-coin" paints "coin"
    // first. An unknown rest gives a ticked panel.
    if (name.rfind("claimed-", 0) == 0) return claimed(makePicture(name.substr(8)));
    // The exact length admits one character after the word, so "loading3" passes frame 3.
    if (name.size() == 8 && name.substr(0, 7) == "loading") return loading(name[7] - '0');
    if (name.size() == 6 && name.substr(0, 5) == "count") return countdown(name[5] - '0');
    if (name == "stick-base") {
        Picture b = disc(256, {0.05f, 0.08f, 0.12f, 0.35f}, {1, 1, 1, 0.55f}, 6);
        b.width = b.height = 300;
        return b;
    }
    if (name == "stick-knob") {
        Picture k = disc(128, {1, 1, 1, 0.75f}, {0.2f, 0.25f, 0.35f, 0.8f}, 5);
        k.width = k.height = 130;
        return k;
    }
    // An opaque panel for windows that must hide what is behind them completely.
    if (name == "panel-solid")
        return panel({0.12f, 0.16f, 0.27f, 1}, {0.06f, 0.08f, 0.16f, 1}, {1, 1, 1, 0.8f}, 96, 26,
                     3);
    // Reached by "panel" and by names nothing above matched, so a mistyped name shows a panel
    // rather than failing.
    return panel({0.1f, 0.14f, 0.24f, 0.88f}, {0.05f, 0.07f, 0.14f, 0.92f}, {1, 1, 1, 0.75f}, 96,
                 26, 3);
}

}  // namespace cs
