/*
 * Checks how a page size in CSS pixels and a device pixel ratio become a drawing buffer size: a
 * table of worked cases, a sweep over widths and ratios, and input that is not a usable number.
 */
#include "platform/render/PixelBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cs {
namespace {

TEST(PixelBudget, TheDevicesRatioIsCappedAtTwoAndTheBufferNearOnePointSixMegapixels) {
    struct Case {
        double w, h, device;
        int wantW, wantH;
        const char* why;
    };
    // For the laptop, 1280 x 720 is 921,600 pixels, so the budget allows a ratio of sqrt(1.6e6 /
    // 921600) = 1.318, giving 1687 x 949 after rounding.
    const Case cases[] = {
        {390, 844, 3, 780, 1688, "a phone upright: ratio 2, 1.3 MP"},
        {844, 390, 3, 1688, 780, "the same phone turned"},
        {390, 844, 1, 390, 844, "ratio 1 stays"},
        {390, 844, 1.5, 585, 1266, "under the cap the device's ratio holds"},
        {1280, 720, 2, 1687, 949, "a laptop at ratio 2: the area caps it"},
        {1920, 1080, 1, 1920, 1080, "a desktop over the area keeps one pixel a CSS pixel"},
        {1920, 1080, 2, 1920, 1080, "and at ratio 2 goes no coarser than that"},
        {1280, 720, 0.5, 640, 360, "a page zoomed out is no finer than the device"},
        {0, 0, 3, 1, 1, "an empty page still gets a pixel"},
    };
    for (const Case& c : cases) {
        DrawingBuffer b = fitDrawingBuffer(c.w, c.h, c.device);
        EXPECT_EQ(b.width, c.wantW) << c.why;
        EXPECT_EQ(b.height, c.wantH) << c.why;
        // An empty page has no width to divide by.
        if (c.w > 0) {
            EXPECT_NEAR(b.ratio, double(b.width) / c.w, 0.01) << c.why;
        }
    }
}

TEST(PixelBudget, AnAreaAboveOneCssPixelPerPixelNeverExceedsTheBudget) {
    for (double w = 200; w <= 3000; w += 137)
        for (double device : {1.25, 2.0, 3.0, 4.0}) {
            const double h = w * 0.5625;
            DrawingBuffer b = fitDrawingBuffer(w, h, device);
            // The budget binds only above ratio 1: a page 2940 wide holds about 4.9 million pixels
            // by itself and keeps them. The factor 1.002 leaves room for rounding, as 1687 x 949
            // is already slightly over 1.6 million.
            if (b.ratio > 1.0f) {
                EXPECT_LE(double(b.width) * b.height, 1.6e6 * 1.002) << w;
            }
            EXPECT_LE(b.ratio, 2.0f);
            EXPECT_GE(b.width, int(w) - 1);
        }
}

TEST(PixelBudget, NonsenseFromTheBrowserGivesASaneBuffer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    DrawingBuffer b = fitDrawingBuffer(800, 600, nan);
    EXPECT_EQ(b.width, 800) << "an unreadable ratio reads as 1";
    b = fitDrawingBuffer(nan, -5, 2);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 1);
    // Converting a double outside int's range is undefined in C++, so sizes like these have to be
    // limited before they become integers.
    b = fitDrawingBuffer(inf, 1e300, 3);
    EXPECT_GT(b.width, 0);
    EXPECT_LE(b.width, 16384);
    EXPECT_LE(b.height, 16384);
}

}  // namespace
}  // namespace cs
