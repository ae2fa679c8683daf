#include "platform/render/PixelBudget.h"

#include <algorithm>
#include <cmath>

namespace cs {

DrawingBuffer fitDrawingBuffer(double cssWidth, double cssHeight, double devicePixelRatio,
                               const PixelBudget& budget) {
    DrawingBuffer out;
    // A browser may report nothing sensible for a moment (a hidden frame, a zero-sized page).
    const double device =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Past WebGL's largest canvas nothing is drawn anyway; the clamp keeps the sizes in range.
    constexpr double kLargest = 16384;
    const double w = std::isfinite(cssWidth) ? std::clamp(cssWidth, 0.0, kLargest) : 0.0;
    const double h = std::isfinite(cssHeight) ? std::clamp(cssHeight, 0.0, kLargest) : 0.0;
    double ratio = std::min(device, double(budget.maxRatio));
    if (const double area = w * h; area > 0 && area * ratio * ratio > budget.maxPixels)
        ratio = std::sqrt(double(budget.maxPixels) / area);
    ratio = std::max(ratio, std::min(device, 1.0));
    out.width = int(std::clamp(std::lround(w * ratio), 1L, long(kLargest)));
    out.height = int(std::clamp(std::lround(h * ratio), 1L, long(kLargest)));
    out.ratio = float(ratio);
    return out;
}

}  // namespace cs
