#include "content/GameplayScene.h"

#include <string>

#include "content/AdsSetup.h"
#include "content/GameplayTemplates.h"
#include "content/GameplayVisuals.h"
#include "content/UiParts.h"
#include "game/arena/BallPortingDetection.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ActiveSwitch.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyButton.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFollow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace cs::content {
namespace {

// The pitch: felt from x = -32 to 32 and z = -52 to 52, goals 18 wide and 7 high beyond both
// ends, walls and a ceiling 12 up so the ball always stays in play.
constexpr float kHalfWidth = 32, kHalfLength = 52, kWallHeight = 12, kGoalHalfWidth = 9,
                kGoalHeight = 7, kGoalDepth = 8;

Ref<GameObject> box(Engine& e, GameObject* parent, const std::string& name, Vec3 center, Vec3 size,
                    const char* tag = nullptr, PhysicsMaterialRef material = {}) {
    auto g = e.createObject(name, parent);
    g->transform().setPosition(center);
    auto c = g->addComponent<BoxCollider>();
    c->size = size;
    c->material = std::move(material);
    if (tag) g->setTag(tag);
    return g;
}

void buildArena(Engine& e) {
    auto table = e.createObject("Table");
    auto felt = std::make_shared<PhysicsMaterial>();
    felt->name = "felt";
    felt->dynamicFriction = felt->staticFriction = 0.6f;
    auto wood = std::make_shared<PhysicsMaterial>();
    wood->name = "wood-border";
    wood->bounciness = 0.5f;
    wood->dynamicFriction = wood->staticFriction = 0.3f;

    float floorLength = 2 * (kHalfLength + kGoalDepth + 2);
    box(e, table.get(), "Pitch", {0, -0.5f, 0}, {2 * kHalfWidth + 4, 1, floorLength}, nullptr,
        felt);
    float h = kWallHeight;
    for (float side : {-1.0f, 1.0f}) {
        box(e, table.get(), side < 0 ? "BorderLeft" : "BorderRight",
            {side * (kHalfWidth + 1), h / 2, 0}, {2, h, 2 * kHalfLength + 4}, "Edges", wood);
        for (float end : {-1.0f, 1.0f}) {
            // End walls on both sides of each goal mouth.
            float segment = kHalfWidth + 2 - kGoalHalfWidth;
            box(e, table.get(),
                std::string(end < 0 ? "BorderNear" : "BorderFar") + (side < 0 ? "Left" : "Right"),
                {side * (kGoalHalfWidth + segment / 2), h / 2, end * (kHalfLength + 1)},
                {segment, h, 2}, "Edges", wood);
        }
    }
    for (float end : {-1.0f, 1.0f}) {
        std::string goal = end < 0 ? "GoalNear" : "GoalFar";
        box(e, table.get(), goal + "Lintel", {0, (kGoalHeight + h) / 2, end * (kHalfLength + 1)},
            {2 * kGoalHalfWidth, h - kGoalHeight, 2}, "Edges", wood);
        float mid = end * (kHalfLength + 2 + kGoalDepth / 2);
        box(e, table.get(), goal + "Back",
            {0, kGoalHeight / 2, end * (kHalfLength + 3 + kGoalDepth)},
            {2 * kGoalHalfWidth + 2, kGoalHeight, 2}, "Edges", wood);
        for (float side : {-1.0f, 1.0f})
            box(e, table.get(), goal + (side < 0 ? "SideLeft" : "SideRight"),
                {side * (kGoalHalfWidth + 1), kGoalHeight / 2, mid},
                {2, kGoalHeight, kGoalDepth + 2}, "Edges", wood);
        box(e, table.get(), goal + "Roof", {0, kGoalHeight + 0.5f, mid},
            {2 * kGoalHalfWidth + 2, 1, kGoalDepth + 2}, "Edges", wood);
        // The scoring volume sits inside the net, so a ball on the line has not scored yet.
        auto mouth = box(e, table.get(), goal + "Mouth",
                         {0, kGoalHeight / 2, end * (kHalfLength + 2 + 3.5f)},
                         {2 * kGoalHalfWidth, kGoalHeight, 5}, "Ports");
        mouth->getComponent<BoxCollider>()->isTrigger = true;
        auto scorer = mouth->addComponent<BallPortingDetection>();
        scorer->isNPCGoal = end > 0;
        scorer->isPlayerGoal = end < 0;
    }
    box(e, table.get(), "Ceiling", {0, h + 0.5f, 0}, {2 * kHalfWidth + 4, 1, floorLength}, "Edges");
    auto under = box(e, nullptr, "UnderTable", {0, -30, 0}, {400, 4, 400}, "underTable");
    under->getComponent<BoxCollider>()->isTrigger = true;
}

using ui::button;
using ui::label;
using ui::panel;

Ref<SoundSource> sound(Engine& e, GameObject* parent, const std::string& name,
                       const std::string& clip) {
    auto g = e.createObject(name, parent);
    auto s = g->addComponent<SoundSource>();
    s->clip = clip;
    return s;
}

}  // namespace

void buildGameplayScene(Engine& e, int environment) {
    buildArena(e);

    auto cameraObject = e.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 14, -70});
    cameraObject->addComponent<Camera>();
    auto follow = cameraObject->addComponent<CameraFollow>();

    auto controllerObject = e.createObject("GameplayController");
    auto c = controllerObject->addComponent<GameplayScript_Handler>();
    c->mainCam = follow;
    c->Levels = levelTemplates(e);
    c->loadingScreenDisplayTime = 1.5f;

    auto audio = e.createObject("Audio");
    c->crowdCheer = sound(e, audio.get(), "crowdCheer", "crowd-cheer");
    c->whistle = sound(e, audio.get(), "whistle", "whistle");
    c->tick = sound(e, audio.get(), "tick", "tick");

    auto canvas = e.createObject("Canvas");
    GameObject* cv = canvas.get();

    // Heads-up display.
    auto hud = e.createObject("HUD", cv);
    auto timerPanel = panel(e, hud.get(), "TimerPanel", {0, 480, 0});
    c->timerText = label(e, timerPanel.get(), "Timer", "47", {});
    c->team_name = label(e, hud.get(), "TeamName", "", {-300, 405, 0}, 34);
    c->AI_team_name = label(e, hud.get(), "AITeamName", "", {300, 405, 0}, 34);
    c->versusGoals = panel(e, hud.get(), "VersusGoals", {-300, 480, 0}, false);
    c->timerGoals = panel(e, hud.get(), "TimerGoals", {-300, 480, 0}, false);
    c->playerScoreText = label(e, hud.get(), "PlayerScore", "0", {-300, 480, 0});
    auto npcGoals = panel(e, hud.get(), "NpcGoals", {300, 480, 0}, false);
    label(e, npcGoals.get(), "NpcScore", "0", {});
    c->npcGoals = npcGoals;
    auto shots = panel(e, hud.get(), "ShotsPanel", {-640, 480, 0}, false);
    c->ShotsText = label(e, shots.get(), "Shots", "", {});
    c->numberOfShotsAllowed = shots;
    // A frame without a picture of its own: only the running shot clock shows.
    auto shotClock = e.createObject("ShotClockPanel", hud.get());
    shotClock->transform().setLocalPosition({0, 380, 0});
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
    auto pause = button(e, gameplayButtons.get(), "PauseButton", "II", {880, 460, 0});
    pause->addAction(c, "pauseGameDialoug");
    auto info = button(e, gameplayButtons.get(), "InfoButton", "i", {760, 460, 0});
    info->addAction(c, "infoDialoug");
    auto skip = button(e, gameplayButtons.get(), "SkipButton", "SKIP", {640, 460, 0});
    skip->addAction(c, "skipButtonPressed");
    skip->gameObject().setActive(false);  // shown by levels with a cut-scene
    auto goalBanner = panel(e, gameplayButtons.get(), "GoalBanner", {0, 200, 0}, false);
    label(e, goalBanner.get(), "Label", "GOAL!", {}, 120);
    auto moveRegion = e.createObject("Joystick-Move-Region", cv);
    panel(e, moveRegion.get(), "MoveStick", {-700, -300, 0});
    auto aimRegion = e.createObject("Joystick-Aim-Region", cv);
    auto aimStick = panel(e, aimRegion.get(), "AimStick", {700, -300, 0});
    // The boost button holds the boost key while pressed.
    auto boost = button(e, gameplayButtons.get(), "BoostButton", "BOOST", {420, -440, 0});
    boost->addAction(boost->gameObject().addComponent<KeyButton>(), "Press");
    c->gpButtons = {pause->gameObject().self(), info->gameObject().self(),
                    boost->gameObject().self(), aimStick};

    // Count-down, banner and dialogs.
    c->readySet = panel(e, cv, "ReadySet", {0, 0, 0}, false);
    c->readySet->addComponent<TextLabel>()->fontSize = 140;
    c->image3 = panel(e, cv, "CountDown3", {}, false);
    c->image2 = panel(e, cv, "CountDown2", {}, false);
    c->image1 = panel(e, cv, "CountDown1", {}, false);

    auto objective = panel(e, cv, "ObjectiveDialog", {}, false);
    objective->addComponent<ActiveSwitch>();
    c->objText = label(e, objective.get(), "ObjectiveText", "", {0, 80, 0}, 56);
    auto ok = button(e, objective.get(), "OkButton", "OK", {0, -160, 0});
    ok->addAction(c, "OkB");
    ok->addAction(objective->getComponent<ActiveSwitch>(), "SetActive", OpArg{false});
    c->objDialoug = objective;

    // Outcome and pause dialogs with their controls.
    struct Control {
        const char* name;
        const char* text;
        const char* operation;
    };
    auto dialog = [&](const char* name, const char* title,
                      std::initializer_list<Control> controls) {
        auto d = panel(e, cv, name, {}, false);
        label(e, d.get(), "Title", title, {0, 220, 0}, 96);
        float x = -280.0f * (static_cast<float>(controls.size()) - 1) / 2;
        for (const Control& k : controls) {
            button(e, d.get(), k.name, k.text, {x, -200, 0})->addAction(c, k.operation);
            x += 280;
        }
        return d;
    };
    c->pauseScreen = dialog("PausePanel", "PAUSED",
                            {{"ResumeButton", "Resume", "resumeGameplay"},
                             {"RestartButton", "Restart", "restartGame"},
                             {"HomeButton", "Home", "home"}});
    c->failedScreen =
        dialog("FailedPanel", "LEVEL FAILED",
               {{"RestartButton", "Retry", "restartGame"}, {"HomeButton", "Home", "home"}});
    c->completeScreen = dialog("CompletePanel", "LEVEL COMPLETE",
                               {{"HomeButton", "Home", "home"},
                                {"RestartButton", "Replay", "restartGame"},
                                {"NextButton", "Next", "next"}});
    c->totalCoinsEarned = label(e, c->completeScreen.get(), "Coins", "0", {0, 40, 0}, 80);
    offerButton(e, c->completeScreen.get(), "DoubleRewardButton", "DOUBLE IT", {0, -90, 0}, 1);
    c->drawScreen = dialog("DrawPanel", "DRAW",
                           {{"HomeButton", "Home", "home"},
                            {"RestartButton", "Retry", "restartGame"},
                            {"NextButton", "Next", "next"}});

    c->loadingScreen = panel(e, cv, "LoadingPanel", {}, false);
    label(e, c->loadingScreen.get(), "Label", "Loading...", {}, 72);

    // Effects the goal celebration switches on and off.
    auto particles = e.createObject("table_particales");
    for (const char* name : {"Confetti", "Sparks", "Streamers"})
        e.createObject(name, particles.get())->setActive(false);
    auto ballFx = e.createObject("Ball_effects");
    e.createObject("BallTrail", ballFx.get())->setActive(false);

    (void)environment;  // the three environments share the table for now
    dressGameplayScene(e);
}

}  // namespace cs::content
