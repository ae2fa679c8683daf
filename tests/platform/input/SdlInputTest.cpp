#include "platform/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/UiRect.h"

namespace cs {
namespace {

// A stick on the left of a 1920 x 1080 window, its centre at (460, 540), setting two axes of
// its own; the knob's travel is 0.7 of its 150-pixel radius.
class SdlInputStick : public ::testing::Test {
protected:
    void SetUp() override {
        auto root = engine.createObject("Hud");
        root->addComponent<Canvas>();
        auto base = engine.createObject("Steer", root.get());
        // Positions count from the middle of the window: 1920 / 2 - 500 = 460 across and 1080 / 2
        // = 540 down.
        base->transform().setLocalPosition({-500, 0, 0});
        base->addComponent<UiRect>()->size = {300, 300, 0};
        base->addComponent<Image>()->raycastTarget = false;
        knob = engine.createObject("Nub", base.get());
        stick = base->addComponent<OnScreenStick>();
        stick->horizontalAxis = "SteerX";
        stick->verticalAxis = "SteerY";
        stick->knob = knob;
        input.setWindowSize(1920, 1080);
    }
    void mouse(Uint32 type, int x, int y) {
        // SDL_Event is a union, so only the member that matches the type may be filled in.
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x, ev.motion.y = y;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = x, ev.button.y = y;
        }
        input.handleEvent(engine, ev);
        input.sampleInput(engine);
    }
    float axis(const char* name) { return engine.input().axis(name); }

    Engine engine;
    SdlInput input;
    Ref<GameObject> knob;
    Ref<OnScreenStick> stick;
};

TEST_F(SdlInputStick, APressOnItsHalfDragsTheKnobAndSetsTheAxesItNames) {
    mouse(SDL_MOUSEBUTTONDOWN, 460, 540);
    mouse(SDL_MOUSEMOTION, 460 + 105, 540 - 200);  // up and right, beyond the knob's travel
    // The drag is sqrt(105² + 200²), about 226 pixels long, so its direction is about (0.46,
    // 0.89). The bounds sit below those values.
    EXPECT_GT(axis("SteerX"), 0.3f);
    EXPECT_GT(axis("SteerY"), 0.7f) << "window y grows down; the axis grows up";
    EXPECT_EQ(axis("Horizontal"), 0) << "the stick sets only its own axes";
    Vec3 k = knob->transform().localPosition();
    EXPECT_NEAR(std::sqrt(k.x * k.x + k.y * k.y), 105, 0.5f) << "held within its travel";
    EXPECT_GT(k.y, 0);

    mouse(SDL_MOUSEBUTTONUP, 460 + 105, 540 - 200);
    EXPECT_EQ(axis("SteerX"), 0);
    EXPECT_EQ(axis("SteerY"), 0);
    EXPECT_EQ(knob->transform().localPosition().x, 0) << "the knob springs back";
}

TEST_F(SdlInputStick, APressOnTheOtherHalfOrWithTheStickHiddenMovesNothing) {
    // 1400 lies to the right of the window's middle at 960, so the press is outside the stick's
    // half.
    mouse(SDL_MOUSEBUTTONDOWN, 1400, 540);
    mouse(SDL_MOUSEMOTION, 1500, 540);
    EXPECT_EQ(axis("SteerX"), 0);
    mouse(SDL_MOUSEBUTTONUP, 1500, 540);

    // The press below repeats the spot that worked in the first test, so only the hidden stick can
    // account for the zero.
    stick->gameObject().setActive(false);
    mouse(SDL_MOUSEBUTTONDOWN, 460, 540);
    mouse(SDL_MOUSEMOTION, 560, 540);
    EXPECT_EQ(axis("SteerX"), 0);
}

// A thumb that lands up and to the right of a floating stick and drags straight up steers
// straight up: the stick centres where it landed, inside the window, and goes back after.
TEST_F(SdlInputStick, AFloatingStickCentresWhereThePressLands) {
    stick->floating = true;
    struct Case {
        int downX, downY;        // where the thumb lands
        float centreX, centreY;  // where the stick's centre goes, window pixels
    } cases[] = {
        {600, 400, 600, 400},  // up-right of the stick's own centre
        {20, 1070, 150, 930},  // in the corner: the base stays on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downX);
        mouse(SDL_MOUSEBUTTONDOWN, c.downX, c.downY);
        if (float(c.downX) == c.centreX) {
            EXPECT_EQ(axis("SteerX"), 0) << "landing alone steers nowhere";
            EXPECT_EQ(axis("SteerY"), 0);
        }
        Vec3 p = stick->gameObject().transform().localPosition();
        EXPECT_NEAR(p.x, c.centreX - 960, 0.01f);
        EXPECT_NEAR(p.y, 540 - c.centreY, 0.01f);
        mouse(SDL_MOUSEMOTION, int(c.centreX), int(c.centreY) - 120);
        EXPECT_NEAR(axis("SteerX"), 0, 1e-6f);
        EXPECT_GT(axis("SteerY"), 0.9f);
        mouse(SDL_MOUSEBUTTONUP, int(c.centreX), int(c.centreY) - 120);
        EXPECT_EQ(stick->gameObject().transform().localPosition(), (Vec3{-500, 0, 0}));
        EXPECT_EQ(axis("SteerY"), 0);
    }
}

}  // namespace
}  // namespace cs
