/*
 * Paints the table picture pixel by pixel, from the background up. Each layer is blended over the
 * one before, so the order of the calls decides what shows, and the style's own features come
 * last, over everything.
 */
#include "content/ArenaPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Paint.h"

namespace cs::content {

using paint::blend;
using paint::clamp01;
using paint::roundedRect;

float tablePictureFrame(float px, float py) {
    return roundedRect(px, py, kPictureHalfLength + 12, kPictureHalfWidth + 12, 10);
}

Picture paintTablePicture(const TablePictureStyle& style) {
    const float hx = kPictureHalfLength, hy = kPictureHalfWidth;
    Picture p;
    p.image = RgbaImage(384, 240);
    p.width = 384, p.height = 240;
    RgbaImage& img = p.image;
    paint::each(img, [&](int x, int y, float px, float py) {
        blend(img, x, y, style.backdrop ? style.backdrop(px, py) : style.back, 1);
        // Half a pixel either side of the edge is blended to smooth it: distance -0.5 gives full
        // cover, 0 gives half, 0.5 none.
        blend(img, x, y, style.frame, clamp01(0.5f - tablePictureFrame(px, py)));
        blend(img, x, y, style.pitch, clamp01(0.5f - roundedRect(px, py, hx, hy, 2)));
        // Goals at both ends.
        if (std::fabs(py) < 26 && std::fabs(px) > hx && std::fabs(px) < hx + 14)
            blend(img, x, y, {0.95f, 0.95f, 0.95f, 1}, 0.8f);
        // Lines: outline, halfway, centre circle.
        float ln = std::min({std::fabs(std::fabs(px) - (hx - 4)), std::fabs(px),
                             std::fabs(std::sqrt(px * px + py * py) - 24)});
        if (std::fabs(px) < hx - 3 && std::fabs(py) < hy - 3)
            ln = std::min(ln, std::fabs(std::fabs(py) - (hy - 4)));
        else
            ln = std::min(ln, 99.f);
        // Lines fade out between 0.5 and 1.5 pixels from their centre. At (100, 79) the side line
        // at 80 is 1 away, giving 0.5 times the strength.
        if (std::fabs(px) <= hx - 3 && std::fabs(py) <= hy - 3)
            blend(img, x, y, style.lines, clamp01(1.5f - ln) * style.lineStrength);
        if (style.features) style.features(img, x, y, px, py);
    });
    return p;
}

}  // namespace cs::content
