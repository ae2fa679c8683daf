#pragma once

#include <functional>

#include "platform/ui/Pictures.h"

// The menu's picture of a table seen from above, lengthwise across the picture: a frame, the
// pitch with its lines and goals at both ends, in the table's own colours, plus what is its
// own (pockets, gaps in the rails).
namespace cs::content {

// The pitch's half size in the picture's pixels: along the table across the picture, and
// across the table down it. The picture's centre is the pitch's centre.
inline constexpr float kPictureHalfLength = 150, kPictureHalfWidth = 84;

struct TablePictureStyle {
    Color back{}, frame{}, pitch{}, lines{};
    float lineStrength = 0.9f;  // how strongly the lines cover the pitch
    // The background at a point, when it is not plain `back` (px, py from the centre).
    std::function<Color(float px, float py)> backdrop = {};
    // Paints the table's own features over the finished pixel.
    std::function<void(RgbaImage& img, int x, int y, float px, float py)> features = {};
};

// Signed distance to the table's frame, the rounded outline round the pitch.
float tablePictureFrame(float px, float py);

Picture paintTablePicture(const TablePictureStyle& style);

}  // namespace cs::content
