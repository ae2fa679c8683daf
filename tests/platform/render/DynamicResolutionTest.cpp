/*
 * Feeds made-up frame times to the resolution controller and checks the scale it settles on, so no
 * rendering or real clock is involved. Controller state carries over between calls on the same
 * object, which lets a test slow it down first and then watch it recover. A last table checks how
 * the scale setting is read from text.
 */
#include <gtest/gtest.h>

#include "platform/render/DynamicResolution.h"
#include "platform/render/RenderScale.h"

using namespace cs;

namespace {

// Frames of `seconds` for `total` seconds; the scale after the last.
float run(DynamicResolution& d, double seconds, double total) {
    for (double t = 0; t < total; t += seconds) d.frame(seconds);
    return d.scale();
}

// A rasteriser whose frame time follows the pixels drawn: `fullSize` seconds at scale 1.
float runModel(DynamicResolution& d, double fullSize, double total) {
    for (double t = 0; t < total;) {
        // Pixels grow with the square of the scale: from 1/30 s at full size, scale 0.7 gives
        // 0.49/30, about 1/61 s.
        const double s = fullSize * d.scale() * d.scale();
        d.frame(s);
        t += s;
    }
    return d.scale();
}

TEST(DynamicResolution, SlowFramesLowerTheScaleDownToItsFloor) {
    DynamicResolution d;
    EXPECT_EQ(d.scale(), 1.0f);
    EXPECT_LT(run(d, 1.0 / 40, 1.0), 1.0f);
    EXPECT_FLOAT_EQ(run(d, 1.0 / 10, 10.0), 0.5f) << "never below the floor";
}

TEST(DynamicResolution, OneHitchLeavesTheScaleAlone) {
    DynamicResolution d;
    run(d, 1.0 / 60, 1.0);
    // One 0.1 s frame among steady 60 fps ones must not count as a slow spell.
    d.frame(0.1);
    EXPECT_EQ(run(d, 1.0 / 60, 1.0), 1.0f);
}

TEST(DynamicResolution, ReturnsToFullSizeOnceFramesAreQuickAgain) {
    DynamicResolution d;
    run(d, 1.0 / 20, 5.0);
    EXPECT_FLOAT_EQ(d.scale(), 0.5f);
    EXPECT_EQ(run(d, 1.0 / 120, 20.0), 1.0f);
}

TEST(DynamicResolution, SettlesWhereTheRateHolds) {
    // 30 fps at full size: 60 fps needs about 0.7 of the width and height.
    DynamicResolution d;
    runModel(d, 1.0 / 30, 30.0);
    const float settled = d.scale();
    EXPECT_GE(settled, 0.5f);
    EXPECT_LE(settled, 0.75f);
    int slowFrames = 0, frames = 0;
    for (double t = 0; t < 30.0; ++frames) {
        const double s = (1.0 / 30) * d.scale() * d.scale();
        // The first 30 seconds were for settling; this counts slow frames afterwards. A frame is
        // slower than 1/57 s once the scale squared passes 30/57, that is above a scale of about
        // 0.725.
        slowFrames += s > 1.0 / 57;
        d.frame(s);
        t += s;
    }
    // Failed steps up are tried less and less often.
    EXPECT_LT(slowFrames, frames / 20) << slowFrames << " of " << frames;
}

TEST(DynamicResolution, StartedSmallClimbsToFullSizeWhenFramesAllow) {
    DynamicResolution d({.startScale = 0.5f});
    EXPECT_EQ(d.scale(), 0.5f);
    EXPECT_EQ(run(d, 1.0 / 120, 5.0), 1.0f) << "within a few seconds";
}

TEST(DynamicResolution, KeepsBelowThePlayersCeiling) {
    DynamicResolution d;
    d.setMaxScale(0.75f);
    // The ceiling applies at once, before a frame is reported.
    EXPECT_EQ(d.scale(), 0.75f);
    EXPECT_EQ(run(d, 1.0 / 120, 20.0), 0.75f);
}

TEST(RenderScale, ReadsNumbersInRangeAndAuto) {
    struct Case {
        const char* text;
        std::optional<float> scale;
    };
    // 0 and "auto" both read as 0, the one value accepted below 0.25. The optional keeps that 0
    // apart from a refusal, and trailing text refuses the whole setting.
    for (const Case& c :
         {Case{"1", 1.0f}, Case{"0.5", 0.5f}, Case{"0.25", 0.25f}, Case{"auto", 0.0f},
          Case{"0", 0.0f}, Case{"0.2", std::nullopt}, Case{"1.5", std::nullopt},
          Case{"-1", std::nullopt}, Case{"", std::nullopt}, Case{"half", std::nullopt},
          Case{"0.5x", std::nullopt}, Case{"nan", std::nullopt}})
        EXPECT_EQ(parseRenderScale(c.text), c.scale) << c.text;
}

}  // namespace
