/*
 * Renders a scene to an offscreen image and reads single pixels to learn whether the canvas or the
 * box was drawn on top. SetUp builds the scene once per test, look() captures it and hands back
 * three channel values, and the test changes the canvas mode or distance between looks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace cs {
namespace {

constexpr int kW = 320, kH = 180;

// A camera looking at a red box ten units ahead, and a white picture filling the screen.
class CanvasDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto camera = engine.createObject("Eye");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        auto box = engine.createObject("Box");
        box->transform().setPosition({0, 0, 10});
        auto mr = box->addComponent<MeshRenderer>();
        mr->mesh = Mesh::box({2, 2, 2});
        mr->material = Material::make({1, 0, 0, 1});
        // The scene has no light, so an unlit material keeps the box pure red.
        mr->material->unlit = true;
        auto root = engine.createObject("Screen");
        canvas = root->addComponent<Canvas>();
        auto sheet = engine.createObject("Sheet", root.get());
        sheet->addComponent<Image>()->picture = "solid";
        sheet->addComponent<UiRect>()->size = {2400, 1400, 0};
    }
    // The colour at the centre (on the box) and in a corner (clear of it).
    void look(int& centreRed, int& centreGreen, int& cornerGreen) {
        std::string error;
        RgbaImage img = shots.capture(engine, kW, kH, error);
        // ASSERT needs a function returning void, which is why the results leave through
        // references.
        ASSERT_EQ(img.width, kW) << error;
        auto px = [&](int x, int y, int c) {
            // Pixels are rows of four bytes, so the centre (160, 90) starts at byte (90 * 320 +
            // 160) * 4 = 115840.
            return int(img.pixels[(size_t(y) * size_t(kW) + size_t(x)) * 4 + size_t(c)]);
        };
        centreRed = px(kW / 2, kH / 2, 0);
        // Green tells the two apart: the white sheet has plenty of it and the red box has none,
        // while red is high for both.
        centreGreen = px(kW / 2, kH / 2, 1);
        cornerGreen = px(4, 4, 1);
    }
    Engine engine;
    Ref<Canvas> canvas;
    OffscreenRenderer shots;
};

TEST_F(CanvasDrawTest, AnOverlayCoversTheSceneAndACameraSpaceCanvasShowsNearerObjectsOverIt) {
    int red = 0, green = 0, corner = 0;
    look(red, green, corner);
    EXPECT_GT(green, 200) << "the overlay is drawn over the box";
    EXPECT_GT(corner, 200);

    canvas->mode = CanvasMode::CameraSpace;
    canvas->planeDistance = 60;
    look(red, green, corner);
    EXPECT_GT(red, 200) << "the box, ten units ahead, is in front of a canvas sixty away";
    EXPECT_LT(green, 40);
    EXPECT_GT(corner, 200) << "where nothing is nearer the canvas still shows";

    // The box is centred ten units ahead, so five puts the canvas in front of it and the result
    // flips back to white.
    canvas->planeDistance = 5;
    look(red, green, corner);
    EXPECT_GT(green, 200) << "a canvas nearer than the box hides it";
}

}  // namespace
}  // namespace cs
