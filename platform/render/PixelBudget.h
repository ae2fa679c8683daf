#pragma once

namespace cs {

// How many pixels a window's drawing buffer gets. A phone's browser reports three or more
// device pixels a CSS pixel; shading every one costs nine times a ratio-1 frame for a picture
// the eye barely tells apart, so the ratio is capped and so is the buffer's area.
struct PixelBudget {
    float maxRatio = 2.0f;     // device pixels a CSS pixel, at most
    float maxPixels = 1.6e6f;  // of the whole buffer, at most (never below one a CSS pixel)
};

struct DrawingBuffer {
    int width = 0, height = 0;  // in pixels
    float ratio = 1;            // buffer pixels a CSS pixel
};

// The drawing buffer for a window of cssWidth x cssHeight CSS pixels on a display of
// `devicePixelRatio`: the device's ratio within the budget, but never coarser than one
// buffer pixel a CSS pixel (nor finer than the device).
DrawingBuffer fitDrawingBuffer(double cssWidth, double cssHeight, double devicePixelRatio,
                               const PixelBudget& budget = {});

}  // namespace cs
