/*
 * Plugs an SDL virtual controller into a running game and checks what its stick and buttons do in
 * a match and in the menus. A test sets an axis or a button on the virtual joystick, then the
 * fixture's frame loop passes the SDL events to the input backend and steps the engine. The
 * results are read from the level controller, the car and the process-wide UiState, which the
 * fixture clears when it goes. The pad has to be plugged in before an axis or a button is set.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/arena/NOSHandler.h"
#include "platform/core/GameObject.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/UiState.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

// A gamepad end to end through SDL: a virtual pad plugged into a running game, read by the
// same input backend as a real one.

namespace {

struct Pad : ::testing::Test {
    Pad() : nav(w.engine()) {
        input.setWindowSize(1280, 720);
        nav.setWindowSize(1280, 720);
        w.engine().addSystem(&input);
    }
    // Also runs after a skipped test or a failed plug-in, hence the checks on joystick and device.
    // The engine was given a pointer to input, which is destroyed before w, so it is taken out
    // here while both still exist.
    ~Pad() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        w.engine().removeSystem(&input);
        UiState::instance() = {};
    }
    void SetUp() override {
#ifdef __EMSCRIPTEN__
        GTEST_SKIP() << "a browser's gamepads come through the page, not SDL's virtual joystick";
#endif
    }
    void plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_TRUE(joystick) << SDL_GetError();
        frames(2);
    }
    // Clears both handles so that the destructor does not close the pad a second time.
    void unplug() {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(device);
        device = -1;
        frames(2);
    }
    // Frames with the pad's events handed to the game first, as the window loop does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) input.handleEvent(w.engine(), ev);
            w.frames(1);
        }
    }
    void axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(value));
    }
    // SDL posts a virtual button's change when events are next pumped, so frames must pass between
    // press and release; set back to back, the press would never be seen.
    void tap(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        frames(2);
    }
    bool paused() {
        return w.controller().pauseScreen->activeSelf();
    }

    // Declared first: nav's constructor takes this world's engine, and members are destroyed in
    // reverse, so the engine outlives both input and nav.
    GameplayWorld w;
    SdlInput input;
    MenuNavigator nav;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(Pad, PluggedInMidRunItDrivesBoostsAndPausesAndUnpluggingPauses) {
    w.bootLevelFromMenu(1);
    w.controller().loadingScreenDisplayTime = 0;
    frames(int(4.5 * 60));  // through the count-down and the ready banner
    ASSERT_FALSE(paused());
    plugIn();

    auto car = w.controller().playerRef;
    ASSERT_TRUE(car);
    Vec3 from = car->transform().position();
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away from the player: up
    frames(60);
    EXPECT_GT(w.engine().input().axis("Vertical"), 0.9f);
    Vec3 to = car->transform().position();
    EXPECT_GT(std::hypot(to.x - from.x, to.z - from.z), 5.0f) << "the left stick drives";
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);

    auto nos = car->getComponent<NOSHandler>();
    ASSERT_TRUE(nos);
    EXPECT_FALSE(nos->boostUsed());
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(nos->boostUsed()) << "A boosts";

    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(paused()) << "Start pauses";
    // The pause panel answers the pad: a push of the stick rings a control, B leaves.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(2);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(2);
    ASSERT_TRUE(UiState::instance().navigated);
    EXPECT_EQ(UiState::instance().navigated->path().rfind("Canvas/PausePanel/", 0), 0u);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(paused()) << "B goes back to the match";
    EXPECT_EQ(w.engine().timeScale(), 1.0f);

    unplug();
    EXPECT_TRUE(paused()) << "a pad pulled out mid-match pauses";
}

TEST_F(Pad, TheMenusAnswerIt) {
    w.prefs().setInt("TC_Consent", 1);
    w.engine().boot(0);
    frames(int(2.2 * 60));
    plugIn();
    auto& ui = UiState::instance();
    // The first press need only give the focus to some control; the second has to reach
    // PlayButton.
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(ui.navigated);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(ui.navigated->path(), "Canvas/MainMenu/PlayButton");
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(w.object("Canvas/SelectionScene")->activeSelf()) << "A presses PLAY";
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(w.object("Canvas/MainMenu")->activeSelf()) << "B comes back";
    EXPECT_FALSE(w.object("Canvas/SelectionScene")->activeSelf());
}

}  // namespace
