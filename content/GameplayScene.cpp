#include "content/GameplayScene.h"

#include <string>

#include "content/AdsSetup.h"
#include "content/ArenaKit.h"
#include "content/Arenas.h"
#include "content/GameplayTemplates.h"
#include "content/GameplayVisuals.h"
#include "content/Lighting.h"
#include "content/UiParts.h"
#include "game/gameplay/ControlsHint.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/gameplay/MatchHighlights.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ActiveSwitch.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyButton.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFollow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/TextLabel.h"

namespace cs::content {
namespace {

using ui::button;
using ui::label;
using ui::panel;
using ui::rect;

// Passed to rect as the edge or corner an element keeps to: the sign of x picks left or right, the
// sign of y bottom or top, and 0 the middle. The sticks and the boost button use -1 in y for the
// bottom corners.
const Vec3 kTop{0, 1, 0}, kTopRight{1, 1, 0};

// Gives each clip an object of its own under the parent and returns the component, not the object,
// since that is what the controller's fields hold.
Ref<SoundSource> sound(Engine& e, GameObject* parent, const std::string& name,
                       const std::string& clip) {
    auto g = e.createObject(name, parent);
    auto s = g->addComponent<SoundSource>();
    s->clip = clip;
    return s;
}

}  // namespace

void buildGameplayScene(Engine& e, const Arena& arena) {
    std::vector<Ref<GameObject>> levels = arena.build(e);

    auto cameraObject = e.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 14, -70});
    cameraObject->addComponent<Camera>();
    auto follow = cameraObject->addComponent<CameraFollow>();
    // Inside the sides, in front of the goal lines and under the 12-high ceilings of the walled
    // tables: the camera never looks through a wall or a net.
    follow->boundsMin = {-(arena::kHalfWidth - 1.5f), 1.5f, -(arena::kHalfLength - 1.5f)};
    follow->boundsMax = {arena::kHalfWidth - 1.5f, 11.2f, arena::kHalfLength - 1.5f};
    // A car in a goal is watched from in front of the mouth, under the crossbar.
    follow->mouthHalfWidth = arena::kGoalHalfWidth - 1.5f;
    follow->mouthHeight = arena::kGoalHeight - 1.5f;
    // The ball stays in the picture while it is ahead (at a kick-off, over the car).
    follow->alsoShowShare = 1.0f;

    auto controllerObject = e.createObject("GameplayController");
    auto c = controllerObject->addComponent<GameplayScript_Handler>();
    c->mainCam = follow;
    c->Levels = std::move(levels);
    c->loadingScreenDisplayTime = 1.5f;

    auto audio = e.createObject("Audio");
    c->crowdCheer = sound(e, audio.get(), "crowdCheer", "crowd-cheer");
    c->whistle = sound(e, audio.get(), "whistle", "whistle");
    c->tick = sound(e, audio.get(), "tick", "tick");

    auto canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* cv = canvas.get();
    ui::saveNotice(e, cv);

    // Heads-up display.
    auto hud = e.createObject("HUD", cv);
    auto timerPanel = panel(e, hud.get(), "TimerPanel", {0, 480, 0});
    rect(timerPanel, {220, 110, 0}, kTop);
    c->timerText = label(e, timerPanel.get(), "Timer", "47", {}, 72);
    // The team names stay under their score boxes on any window shape.
    c->team_name = label(e, hud.get(), "TeamName", "", {-300, 405, 0}, 34);
    rect(c->team_name->gameObject(), {320, 50, 0}, kTop);
    c->AI_team_name = label(e, hud.get(), "AITeamName", "", {300, 405, 0}, 34);
    rect(c->AI_team_name->gameObject(), {320, 50, 0}, kTop);
    c->AI_team_name->gameObject().setActive(false);  // versus levels show the opponent
    c->versusGoals = panel(e, hud.get(), "VersusGoals", {-300, 480, 0}, false);
    rect(c->versusGoals, {170, 110, 0}, kTop);
    c->timerGoals = panel(e, hud.get(), "TimerGoals", {-300, 480, 0}, false);
    // Free kicks write "Player: 3 : 6" here, so their box is wider.
    rect(c->timerGoals, {330, 110, 0}, kTop);
    c->playerScoreText = label(e, hud.get(), "PlayerScore", "0", {-300, 480, 0}, 64);
    rect(c->playerScoreText->gameObject(), {300, 100, 0}, kTop);
    auto npcGoals = panel(e, hud.get(), "NpcGoals", {300, 480, 0}, false);
    rect(npcGoals, {170, 110, 0}, kTop);
    label(e, npcGoals.get(), "NpcScore", "0", {}, 64);
    c->npcGoals = npcGoals;
    // Free kicks have no opponent's score: the shots take its place.
    auto shots = panel(e, hud.get(), "ShotsPanel", {300, 480, 0}, false);
    rect(shots, {280, 110, 0}, kTop);
    c->ShotsText = label(e, shots.get(), "Shots", "", {});
    c->numberOfShotsAllowed = shots;
    // A frame without a picture of its own: only the running shot clock shows.
    auto shotClock = e.createObject("ShotClockPanel", hud.get());
    shotClock->transform().setLocalPosition({0, 380, 0});
    rect(shotClock, {240, 80, 0}, kTop);
    c->shotStatus = label(e, shotClock.get(), "ShotStatus", "10:00", {});
    // The last two seconds of a shot pulse red.
    AnimatorState hurry{
        "Timer",
        {{0, 1, Color::red()}, {0.25f, 1.35f, Color::red()}, {0.5f, 1, Color{1, 0.4f, 0.4f, 1}}},
        true};
    c->shotStatus->gameObject().addComponent<Animator>()->states.push_back(hurry);
    c->shotStatus->gameObject().setActive(false);

    // Controls, hidden and shown together.
    auto gameplayButtons = e.createObject("Gameplay Buttons", cv);
    // A portrait window has no room beside the scores: the corner buttons drop a row, and
    // the boost button sits between the sticks.
    auto cornerButton = [&](const char* name, const char* text, Vec3 at, Vec3 size,
                            const char* operation) {
        auto b = button(e, gameplayButtons.get(), name, text, at);
        b->addAction(c, operation);
        rect(b->gameObject(), size, kTopRight)->portraitOffset = {0, -170, 0};
        return b;
    };
    auto pause =
        cornerButton("PauseButton", "II", {880, 460, 0}, {100, 100, 0}, "pauseGameDialoug");
    auto info = cornerButton("InfoButton", "i", {760, 460, 0}, {100, 100, 0}, "infoDialoug");
    auto skip =
        cornerButton("SkipButton", "SKIP", {640, 460, 0}, {170, 90, 0}, "skipButtonPressed");
    skip->gameObject().setActive(false);  // shown by levels with a cut-scene
    auto goalBanner = panel(e, gameplayButtons.get(), "GoalBanner", {0, 200, 0}, false);
    rect(goalBanner, {700, 180, 0});
    label(e, goalBanner.get(), "Label", "GOAL!", {}, 120);
    auto moveRegion = e.createObject("Joystick-Move-Region", cv);
    touchStick(e, *panel(e, moveRegion.get(), "MoveStick", {-700, -300, 0}, true, "stick-base"),
               {-1, -1, 0}, "Horizontal", "Vertical");
    auto aimRegion = e.createObject("Joystick-Aim-Region", cv);
    auto aimStick = panel(e, aimRegion.get(), "AimStick", {700, -300, 0}, true, "stick-base");
    touchStick(e, *aimStick, {1, -1, 0}, "Horizontal2", "Vertical2");
    // The boost button holds the boost key while pressed.
    auto boost = button(e, gameplayButtons.get(), "BoostButton", "BOOST", {420, -440, 0});
    boost->addAction(boost->gameObject().addComponent<KeyButton>(), "Press");
    rect(boost->gameObject(), {220, 90, 0}, {1, -1, 0});
    c->gpButtons = {pause->gameObject().self(), info->gameObject().self(),
                    boost->gameObject().self(), aimStick};

    // Where the ball is while it is out of view.
    auto marker = panel(e, cv, "BallMarker", {}, true, "marker-ball");
    marker->addComponent<ScreenMarker>()->targetTag = "Balls";

    // How to play, on the first level of a run. It sits at the bottom, between the sticks and
    // clear of the boost button: the ball is always ahead of the car, above it on the screen,
    // and the top belongs to the scores and a banner.
    auto hint = panel(e, cv, "ControlsHint", {-90, -430, 0});
    hint->addComponent<ControlsHint>();
    // A portrait window has the boost button between the sticks: the hint goes above them.
    rect(hint, {760, 170, 0}, {0, -1, 0})->portraitOffset = {90, 300, 0};
    auto hintLines = [&](const char* name, std::initializer_list<const char*> lines) {
        auto group = e.createObject(name, hint.get());
        float y = 50;
        for (const char* line : lines) {
            label(e, group.get(), "Line", line, {0, y, 0}, 30);
            y -= 50;
        }
        return group;
    };
    auto hintScript = hint->getComponent<ControlsHint>();
    hintScript->keysText = hintLines(
        "Keys", {"DRIVE   W A S D  ·  PAD LEFT STICK", "AIM   ARROW KEYS  ·  PAD RIGHT STICK",
                 "BOOST   N  ·  PAD A      PAUSE   ESC  ·  START"});
    hintScript->touchText =
        hintLines("Touch", {"DRIVE   DRAG ON THE LEFT", "AIM   DRAG ON THE RIGHT",
                            "BOOST   BOOST BUTTON      PAUSE   II"});
    hintScript->touchText->setActive(false);

    // Count-down, banner and dialogs.
    c->readySet = panel(e, cv, "ReadySet", {0, 0, 0}, false);
    c->readySet->addComponent<TextLabel>()->fontSize = 140;
    rect(c->readySet, {700, 200, 0});
    c->image3 = panel(e, cv, "CountDown3", {}, false, "count3");
    c->image2 = panel(e, cv, "CountDown2", {}, false, "count2");
    c->image1 = panel(e, cv, "CountDown1", {}, false, "count1");
    for (const auto& count : {c->image1, c->image2, c->image3}) rect(count, {260, 260, 0});

    auto objective = ui::modal(panel(e, cv, "ObjectiveDialog", {}, false));
    objective->addComponent<ActiveSwitch>();
    rect(objective, {1000, 520, 0});
    c->objText = label(e, objective.get(), "ObjectiveText", "", {0, 80, 0}, 56);
    auto ok = button(e, objective.get(), "OkButton", "OK", {0, -160, 0});
    ok->addAction(c, "OkB");
    ok->addAction(objective->getComponent<ActiveSwitch>(), "SetActive", OpArg{false});
    rect(ok->gameObject(), {280, 110, 0});
    c->objDialoug = objective;

    // Outcome and pause dialogs with their controls.
    struct Control {
        const char* name;
        const char* text;
        const char* operation;
    };
    auto dialog = [&](const char* name, const char* title,
                      std::initializer_list<Control> controls) {
        auto d = ui::modal(panel(e, cv, name, {}, false));
        rect(d, {1000, 620, 0});
        label(e, d.get(), "Title", title, {0, 220, 0}, 96);
        // Spaced for the finger-sized buttons of a phone, with a gap between them.
        float x = -330.0f * (static_cast<float>(controls.size()) - 1) / 2;
        for (const Control& k : controls) {
            button(e, d.get(), k.name, k.text, {x, -225, 0})->addAction(c, k.operation);
            x += 330;
        }
        return d;
    };
    c->pauseScreen = dialog("PausePanel", "PAUSED",
                            {{"ResumeButton", "RESUME", "resumeGameplay"},
                             {"RestartButton", "RESTART", "restartGame"},
                             {"HomeButton", "HOME", "home"}});
    c->failedScreen =
        dialog("FailedPanel", "LEVEL FAILED",
               {{"RestartButton", "RETRY", "restartGame"}, {"HomeButton", "HOME", "home"}});
    c->completeScreen = dialog("CompletePanel", "LEVEL COMPLETE",
                               {{"HomeButton", "HOME", "home"},
                                {"RestartButton", "REPLAY", "restartGame"},
                                {"NextButton", "NEXT", "next"}});
    c->totalCoinsEarned = label(e, c->completeScreen.get(), "Coins", "0", {0, 40, 0}, 80);
    offerButton(e, c->completeScreen.get(), "DoubleRewardButton", "DOUBLE IT", {0, -85, 0}, 1);
    // The reward counts up beside its coin.
    coinAmount(e, c->totalCoinsEarned->gameObject(), {-70, 40, 0}, 84, true);
    c->drawScreen = dialog("DrawPanel", "DRAW",
                           {{"HomeButton", "HOME", "home"},
                            {"RestartButton", "RETRY", "restartGame"},
                            {"NextButton", "NEXT", "next"}});

    // The goals of the match again, from every outcome dialog.
    auto highlights = e.createObject("Highlights")->addComponent<MatchHighlights>();
    for (const auto& d : {c->completeScreen, c->failedScreen, c->drawScreen}) {
        auto b = button(e, d.get(), "HighlightsButton", "HIGHLIGHTS", {0, -380, 0});
        b->addAction(highlights, "playHighlights");
        rect(b->gameObject(), {420, 110, 0});
        b->gameObject().setActive(false);
        highlights->controls.push_back(b->gameObject().self());
    }
    highlights->banner = panel(e, cv, "HighlightsBanner", {0, 360, 0}, false, "panel");
    rect(highlights->banner, {900, 110, 0});
    highlights->bannerText = label(e, highlights->banner.get(), "Label", "", {}, 60);

    c->loadingScreen = ui::modal(panel(e, cv, "LoadingPanel", {}, false));
    label(e, c->loadingScreen.get(), "Label", "Loading...", {}, 72);
    loadingCover(e, *c->loadingScreen, true);

    // Effects the goal celebration switches on and off.
    auto particles = e.createObject("table_particales");
    for (const char* name : {"Confetti", "Sparks", "Streamers"}) {
        auto effect = e.createObject(name, particles.get());
        effect->setActive(false);
        addEffect(*effect);
    }
    auto ballFx = e.createObject("Ball_effects");
    auto trail = e.createObject("BallTrail", ballFx.get());
    trail->setActive(false);
    addEffect(*trail);
    addLighting(e);
    // Escape in play pauses and leaves the pause again (the controller's own keys); a pad's B
    // leaves the pause and the objective the same way.
    ui::cancelButtons(e, {"Canvas/PausePanel/ResumeButton", "Canvas/ObjectiveDialog/OkButton"});
}

}  // namespace cs::content
