/*
 * Renders a white floor offscreen and compares the brightness of two spots, one in the open and
 * one under a box, to check lamps, sunlight and shadows. SetUp builds the scene without lights; a
 * test adds one through addLight(), calls look(), and may change the light and look again. The two
 * spots are found on screen by projecting their world positions with the same size the image is
 * captured at.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/Renderer.h"

namespace cs {
namespace {

constexpr int kW = 320, kH = 180;
const Vec3 kOpen{0, 0, -6}, kUnderBox{0, 0, 6};

// A white floor seen from above, with a box held over one spot of it; lights are added by the
// tests. Brightness is read at a spot in the open and at the spot under the box.
class LightingDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto camera = engine.createObject("Eye");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 25, -12});
        // From here the line of sight to kUnderBox passes height 6 at about z = 1.7, well short of
        // the box's centre at z = 6, so the camera sees the floor beneath it.
        camera->transform().lookAt({0, 0, 0});
        camera->addComponent<Camera>();
        auto white = Material::make(Color::white(), {}, 0);
        auto floor = engine.createObject("Floor")->addComponent<MeshRenderer>();
        floor->mesh = Mesh::plane(60, 60);
        floor->material = white;
        auto box = engine.createObject("Box");
        box->transform().setPosition(kUnderBox + Vec3{0, 6, 0});
        auto mr = box->addComponent<MeshRenderer>();
        mr->mesh = Mesh::box({3, 3, 3});
        mr->material = white;
    }
    Ref<Light> addLight(LightType type, Vec3 at = {}) {
        auto g = engine.createObject("Light");
        g->transform().setPosition(at);
        auto l = g->addComponent<Light>();
        l->type = type;
        return l;
    }
    // Summed channels at the two spots.
    void look(int& open, int& underBox) {
        std::string error;
        RgbaImage img = shots.capture(engine, kW, kH, error);
        ASSERT_EQ(img.width, kW) << error;
        auto at = [&](Vec3 p) {
            float x = 0, y = 0;
            EXPECT_TRUE(Renderer::project(engine, p, kW, kH, x, y));
            // The projected position is truncated to a whole pixel, then indexed as rows of four
            // bytes.
            const uint8_t* px = &img.pixels[(size_t(y) * size_t(kW) + size_t(x)) * 4];
            // Alpha is left out, so the sum runs from 0 to 765.
            return int(px[0]) + px[1] + px[2];
        };
        open = at(kOpen), underBox = at(kUnderBox);
    }
    Engine engine;
    OffscreenRenderer shots;
};

TEST_F(LightingDrawTest, WithNoLightTheFloorIsDarkAndALampLightsIt) {
    int open = 0, under = 0;
    look(open, under);
    EXPECT_LT(open, 30) << "no sun, no lamp";
    // The lamp hangs five units above kOpen and 13 from kUnderBox (12 along the floor, 5 up).
    auto lamp = addLight(LightType::Point, {0, 5, -6});
    lamp->color = Color::white();
    look(open, under);
    EXPECT_GT(open, 300) << "right under the lamp";
    EXPECT_LT(under, open) << "further from it";
}

TEST_F(LightingDrawTest, TheSunLightsAndShadowsWhatIsInItsShadowBox) {
    auto sun = addLight(LightType::Directional);
    // With the light straight overhead the box's shadow falls directly below it, on kUnderBox.
    sun->toLight = {0, 1, 0};
    sun->color = Color::white();
    // Equal sky and ground colours give the same ambient light whichever way a surface faces.
    sun->skyColor = sun->groundColor = {0.2f, 0.2f, 0.2f, 1};
    sun->shadowDistance = 50, sun->shadowNear = 1, sun->shadowFar = 100;
    sun->shadowHalfWidth = sun->shadowHalfHeight = 40;
    int open = 0, under = 0;
    look(open, under);
    EXPECT_GT(open, 450);
    EXPECT_LT(under, open - 200) << "the box's shadow";
    // Moves the shadow box 500 units away while its half extents stay 40, so neither the box nor
    // the floor spots lie inside it.
    sun->shadowCentre = {500, 0, 0};
    look(open, under);
    EXPECT_NEAR(under, open, 30) << "a box outside the shadow box casts nothing";
}

}  // namespace
}  // namespace cs
