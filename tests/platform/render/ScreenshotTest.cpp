#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/arena/ApplyRandomTexture.h"
#include "platform/render/CameraFollow.h"
#include "platform/render/GlContext.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "tests/support/GameplayWorld.h"

namespace cs {
namespace {

constexpr int kW = 640, kH = 360;

struct Rgb {
    int r, g, b;
};

Rgb at(const RgbaImage& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The felt is green above all; cars, the ball and the HUD are not.
bool felt(Rgb c) {
    return c.g > c.r + 30 && c.g > c.b + 30;
}

// Whether a box round (cx, cy) holds pixels that are not felt.
int notFeltAround(const RgbaImage& img, float cx, float cy, int half) {
    int n = 0;
    for (int y = int(cy) - half; y <= int(cy) + half; ++y)
        for (int x = int(cx) - half; x <= int(cx) + half; ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && !felt(at(img, x, y))) ++n;
    return n;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.bootLevel(1);
        world.controller().loadingScreenDisplayTime = 0;
        // The green felt, whichever cloth the table was dressed in.
        auto dressing = world.engine().findObjectOfType<ApplyRandomTexture>();
        ASSERT_TRUE(dressing);
        dressing->poolCarpet->texture = "felt";
        world.seconds(5);
        std::string error;
        shot = shots.capture(world.engine(), kW, kH, error);
        ASSERT_EQ(shot.width, kW) << error;
        // Kept for a look when the test fails.
        writePng((::testing::TempDir() + "carsoccer_screenshot.png"), shot);
    }
    test::GameplayWorld world;
    OffscreenRenderer shots;
    RgbaImage shot;
};

TEST_F(ScreenshotTest, FrameIsNotBlank) {
    int feltPixels = 0, lit = 0;
    for (int y = 0; y < kH; y += 4)
        for (int x = 0; x < kW; x += 4) {
            Rgb c = at(shot, x, y);
            feltPixels += felt(c);
            lit += c.r + c.g + c.b > 120;
        }
    int samples = (kW / 4) * (kH / 4);
    EXPECT_GT(feltPixels, samples / 4) << "the pitch should fill much of the view";
    EXPECT_GT(lit, samples / 2) << "the frame should be lit";
}

TEST_F(ScreenshotTest, CameraShowsCarAndBall) {
    auto follow = world.engine().findObjectOfType<CameraFollow>();
    ASSERT_TRUE(follow && follow->target);
    ASSERT_TRUE(world.controller().currentBall);
    // The car's centre and the ball's top half (the ball may sit right behind the car, low in
    // the frame): at least one point of each is on screen and drawn over the felt.
    Vec3 car = follow->target->transform().position();
    Vec3 ball = world.controller().currentBall->transform().position();
    const struct {
        const char* what;
        std::vector<Vec3> points;
    } things[] = {{"car", {car}},
                  {"ball", {ball, ball + Vec3{0, 1.2f, 0}, ball + Vec3{0, 2.0f, 0}}}};
    for (const auto& t : things) {
        bool seen = false;
        for (Vec3 p : t.points) {
            float x = 0, y = 0;
            if (!Renderer::project(world.engine(), p, kW, kH, x, y)) continue;
            if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
            seen = seen || notFeltAround(shot, x, y, 3) > 30;
        }
        EXPECT_TRUE(seen) << t.what << " is not in the picture";
    }
}

TEST_F(ScreenshotTest, HudDraws) {
    // The match clock sits top centre: a dark panel with light digits.
    int dark = 0, light = 0;
    for (int y = 2; y < 40; ++y)
        for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x) {
            Rgb c = at(shot, x, y);
            int sum = c.r + c.g + c.b;
            dark += sum < 150;
            light += sum > 600;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(light, 40);
}

// A browser gives a lost GL context back empty; the renderer then makes everything again,
// and must draw the frame it drew before.
TEST_F(ScreenshotTest, ARendererWhoseGlResourcesAreMadeAgainDrawsTheSameFrame) {
    std::string error;
    auto context = GlContext::createOffscreen(error);
    ASSERT_TRUE(context) << error;
    Renderer renderer(*context);
    RgbaImage before = renderer.capture(world.engine(), kW, kH);
    renderer.recreateGpuResources();
    RgbaImage after = renderer.capture(world.engine(), kW, kH);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) differ += before.pixels[i] != after.pixels[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_TRUE(std::equal(before.pixels.begin(), before.pixels.end(), shot.pixels.begin()))
        << "and the same as another renderer";
}

}  // namespace
}  // namespace cs
