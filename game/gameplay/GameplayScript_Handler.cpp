/*
 * Runs one level from loading screen to outcome. onStart reads the chosen level and starts two
 * sequences side by side: the match clock, and the loading screen that leads to spawnLevel and
 * SpawnedLevel, where free-kick or versus play is set up. During play, RelocatePlayer raises a
 * flag that onLateUpdate acts on to bring car and ball back, while onUpdate ends the match when
 * the clock runs out. The dialogs slow or stop the engine's time scale, so play goes on only after
 * a path that sets it back to 1.
 */
#include "game/gameplay/GameplayScript_Handler.h"

#include <cmath>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/PortingStatus.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SavedKeys.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/gameplay/TimerScript.h"
#include "game/level/LevelModel_Handler.h"
#include "game/services/AdsManager.h"
#include "game/services/GAScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/TextInput.h"
#include "platform/vehicle/CarAnimatorDriver.h"
#include "platform/vehicle/VehicleAIController.h"

using namespace cs;

void GameplayScript_Handler::fields(FieldVisitor& v) {
    v("objDialoug", objDialoug);
    v("objText", objText);
    v("gpButtons", gpButtons);
    v("loadingScreen", loadingScreen);
    v("loadingScreenDisplayTime", loadingScreenDisplayTime);
    v("pauseScreen", pauseScreen);
    v("failedScreen", failedScreen);
    v("completeScreen", completeScreen);
    v("drawScreen", drawScreen);
    v("Levels", Levels);
    v("displayAdOnce", displayAdOnce);
    v("primaryObjectives", primaryObjectives);
    v("selectedLevel", selectedLevel);
    v("unlockedLevel", unlockedLevel);
    v("totalCoinsEarned", totalCoinsEarned);
    v("timerText", timerText);
    v("currentLevelModel", currentLevelModel);
    v("totalCoins", totalCoins);
    v("rewardedAd", rewardedAd);
    v("spinnerImage", spinnerImage);
    v("timeToBeAlotedAfterRewardedVideo", timeToBeAlotedAfterRewardedVideo);
    v("playerRef", playerRef);
    v("relocatingPlayer", relocatingPlayer);
    v("mainCam", mainCam);
    v("currentBall", currentBall);
    v("playerScoreText", playerScoreText);
    v("ShotsText", ShotsText);
    v("shotStatus", shotStatus);
    v("numberOfShotsAllowed", numberOfShotsAllowed);
    v("npcGoals", npcGoals);
    v("timerGoals", timerGoals);
    v("versusGoals", versusGoals);
    v("readySet", readySet);
    v("playerScore", playerScore);
    v("npcScore", npcScore);
    v("maxShots", maxShots);
    v("crowdCheer", crowdCheer);
    v("whistle", whistle);
    v("team_name", team_name);
    v("AI_team_name", AI_team_name);
    v("image1", image1);
    v("image2", image2);
    v("image3", image3);
    v("addReward", addReward);
    v("stopTimer", stopTimer);
    v("tick", tick);
    v("biomes", biomes);
    v("time", time);
    v("once", once);
    v("once2", once2);
    v("t", t);
}

void GameplayScript_Handler::operations(OperationList<GameplayScript_Handler>& ops) {
    // The operation names are case-sensitive strings: "showAds" and "ShowAds" lead to two
    // different methods, and only the first is limited to one call.
    ops.op("spawnLevel", &GameplayScript_Handler::spawnLevel)
        .op("RotatePlayer", &GameplayScript_Handler::RotatePlayer)
        .op("hideButtons", &GameplayScript_Handler::hideButtons)
        .op("showButtons", &GameplayScript_Handler::showButtons)
        .op("RelocatePlayers", &GameplayScript_Handler::RelocatePlayers)
        .op("RelocatePlayer", &GameplayScript_Handler::RelocatePlayer)
        .op("RespawnBall", &GameplayScript_Handler::RespawnBall)
        .op("UpdateScore", &GameplayScript_Handler::UpdateScore)
        .op("ObjectiveDialoug", &GameplayScript_Handler::ObjectiveDialoug)
        .op("infoDialoug", &GameplayScript_Handler::infoDialoug)
        .op("OkB", &GameplayScript_Handler::OkB)
        .op("playButtonSound", &GameplayScript_Handler::playButtonSound)
        .op("skipButtonPressed", &GameplayScript_Handler::skipButtonPressed)
        .op("ReadySetGo", &GameplayScript_Handler::ReadySetGo)
        .op("levelFail_CompleteStatusEvent", &GameplayScript_Handler::levelFail_CompleteStatusEvent)
        .op("levelFail_CompleteStatus", &GameplayScript_Handler::levelFail_CompleteStatus)
        .op("levelCompleteDialoug", &GameplayScript_Handler::levelCompleteDialoug)
        .op("levelFailedDialoug", &GameplayScript_Handler::levelFailedDialoug)
        .op("levelDrawDialoug", &GameplayScript_Handler::levelDrawDialoug)
        .op("next", &GameplayScript_Handler::next)
        .op("restartGame", &GameplayScript_Handler::restartGame)
        .op("home", &GameplayScript_Handler::home)
        .op("pauseGameDialoug", &GameplayScript_Handler::pauseGameDialoug)
        .op("resumeGameplay", &GameplayScript_Handler::resumeGameplay)
        .op("showAds", &GameplayScript_Handler::showAds)
        .op("ShowAds", &GameplayScript_Handler::ShowAds);
}

void GameplayScript_Handler::onCreate() {
    // The time scale belongs to the engine, not the scene, and the outcome dialogs leave it near
    // 0, so each new level starts by setting it back.
    engine().setTimeScale(1);
    if (!gsh) gsh = self<GameplayScript_Handler>();
    // Computer drivers start out chasing the ball in play.
    VehicleAIController::setTargetProvider(
        [] { return gsh ? gsh->currentBall : Ref<GameObject>(); });
}

void GameplayScript_Handler::onStart() {
    PrefsStore& prefs = engine().prefs();
    selectedLevel = prefs.getInt(keys::SelectedLevel);
    unlockedLevel = prefs.getInt(keys::TotalLevelsUnlocked);
    if (prefs.getInt(keys::ComingFromGP) == 0) prefs.setInt(keys::ComingFromGP, 1);
    // Both sequences run at once: the clock is already counting while the loading screen is up.
    startSequence(StartCoundownTimer());
    startSequence(loadingScreenHandler());
    if (team_name)
        team_name->text =
            firstCharacters(prefs.getString(keys::team_name), keys::team_name_characters);
    // The computer team gets a random entry of biomes as its name. The empty check comes first
    // because there would be no valid index to draw.
    if (AI_team_name && !biomes.empty())
        AI_team_name->text =
            biomes[engine().random().range(0, static_cast<int32_t>(biomes.size()))];
}

Sequence GameplayScript_Handler::loadingScreenHandler() {
    loadingScreen->setActive(true);
    // The level is spawned only after the loading screen has gone. The three images then take one
    // second each, which together fill the 3 seconds SpawnedLevel waits before it sets up the
    // mode.
    co_await wait(loadingScreenDisplayTime);
    loadingScreen->setActive(false);
    spawnLevel(selectedLevel);
    image3->setActive(true);
    co_await wait(1);
    image3->setActive(false);
    image2->setActive(true);
    co_await wait(1);
    image3->setActive(false);
    image2->setActive(false);
    image1->setActive(true);
    co_await wait(1);
    image3->setActive(false);
    image2->setActive(false);
    image1->setActive(false);
}

void GameplayScript_Handler::spawnLevel(int temp) {
    log::error(Subsystem::Game, "Slected level : " + std::to_string(temp));
    if (Levels.empty()) {
        log::error(Subsystem::Game, "the scene has no level objects to spawn");
        return;
    }
    // A damaged or hand-edited store may name a level that does not exist: play the first.
    if (temp < 0 || temp >= static_cast<int>(Levels.size())) {
        log::error(Subsystem::Game,
                   "no level " + std::to_string(temp) + "; playing level 0 instead");
        temp = 0;
    }
    // The level is placed at this object's own position and rotation, so moving the handler in the
    // scene moves the spawned level too.
    auto level =
        engine().instantiate(*Levels[temp], transform().position(), transform().rotation());
    // Later steps reach spawn points, mode flags and the computer cars through this pointer, so it
    // has to be set before SpawnedLevel starts.
    currentLevelModel = level->getComponent<LevelModel_Handler>();
    startSequence(SpawnedLevel());
    engine().unloadUnusedAssets();
    // The result is dropped here; levelCompleteDialoug calls the same method for its return value,
    // the reward tier.
    if (currentLevelModel) currentLevelModel->CheckAIStats(temp);
}

// Sets up the mode once the three-second count is over. A free-kick level draws its goal and its
// variant at random and opens the objective dialog; a versus level goes straight to the READY
// sequence. The HUD parts are switched to match at the end.
Sequence GameplayScript_Handler::SpawnedLevel() {
    co_await wait(3);
    LevelModel_Handler& lm = *currentLevelModel;
    Random& rng = engine().random();
    if (lm.freeKickMode) {
        // An odd draw makes it a race against time and an even one a limited number of tries: 3
        // gives the time variant, 4 the shot variant.
        int r = rng.range(1, 6);
        lm.shotToAllowed = rng.range(5, 10);
        if (r % 2 == 1) {
            lm.freeKickShotMode = false;
            lm.freeKickTimeMode = true;
            lm.timeAloted = static_cast<float>(rng.range(120, 250));
            // The allotted time is drawn and handed over before the clock text is read, because
            // the objective sentence quotes that text.
            lm.AlotTime();
            std::string clock = lm.timerScript ? lm.timerScript->ReturnTime() : std::string();
            lm.primaryObjective = "Pot the ball " + std::to_string(lm.shotToAllowed) +
                                  " times with in " + clock + " mins";
        } else {
            lm.freeKickShotMode = true;
            lm.freeKickTimeMode = false;
            lm.primaryObjective = "Pot the ball " + std::to_string(lm.shotToAllowed) +
                                  " times with in " + std::to_string(lm.shotToAllowed) + " tries";
            if (numberOfShotsAllowed) numberOfShotsAllowed->setActive(true);
        }
        // shotToAllowed goes down with every ball respawn in shot mode, so the target score and
        // the total for the "Shots" label are copied while it still holds the full number.
        lm.maxScoreToAchieve = lm.shotToAllowed;
        maxShots = lm.shotToAllowed;
        ObjectiveDialoug();
    } else if (lm.versusMode) {
        if (npcGoals) npcGoals->setActive(true);
        startSequence(ReadySetGo());
    }
    if (timerGoals) timerGoals->setActive(lm.freeKickMode);
    // Free kicks have no opponent to name.
    if (AI_team_name) AI_team_name->gameObject().setActive(lm.versusMode);
    if (versusGoals) versusGoals->setActive(lm.versusMode);
    UpdateScore();
}

// The kick-off of a versus match, used at the start and again after each relocation. Buttons are
// hidden first; at the end the player's car, the computer cars and the buttons are released
// together, so neither side gets a head start.
Sequence GameplayScript_Handler::ReadySetGo() {
    hideButtons();
    auto label = readySet->getComponent<TextLabel>();
    if (label) label->text = "READY!";
    co_await wait(0.5);
    readySet->setActive(true);
    co_await wait(1);
    if (label) label->text = "GO!";
    readySet->setActive(false);
    // A goal in the last seconds: the match is over by now, and the controls stay hidden
    // behind the outcome dialog.
    if (stopTimer) co_return;
    showButtons();
    holdPlayerCar(false);
    // Undoes the VantorAIStatus(false) that RelocatePlayers gives when a versus round is reset.
    if (currentLevelModel) currentLevelModel->VantorAIStatus(true);
    if (whistle) whistle->play();
}

void GameplayScript_Handler::ObjectiveDialoug() {
    // primaryObjectives lets the dialog open by itself once only; infoDialoug can still be called
    // directly to show it again.
    if (primaryObjectives) return;
    primaryObjectives = true;
    infoDialoug();
}

void GameplayScript_Handler::infoDialoug() {
    objDialoug->setActive(true);
    if (objText && currentLevelModel) objText->text = currentLevelModel->primaryObjective;
    // With the time scale at 0, waits in game time and the match clock stand still until OkB sets
    // it back to 1.
    engine().setTimeScale(0);
}

void GameplayScript_Handler::OkB() {
    engine().setTimeScale(1);
    if (currentLevelModel && currentLevelModel->versusMode) startSequence(ReadySetGo());
}

void GameplayScript_Handler::setButtonsActive(bool active) {
    for (auto& b : gpButtons)
        if (b) b->setActive(active);
}

void GameplayScript_Handler::hideButtons() {
    setButtonsActive(false);
}
void GameplayScript_Handler::showButtons() {
    setButtonsActive(true);
}

// Turns the car about the vertical to face `point` at its own height, upright.
void GameplayScript_Handler::faceTowards(GameObject& car, Vec3 point) {
    Vec3 p = car.transform().position();
    Vec3 d{point.x - p.x, 0, point.z - p.z};
    // A car standing on the point, within about 0.0001 units on the ground plane, has no direction
    // to turn to. It keeps its own heading flattened, and if it points straight up or down, takes
    // the world's forward, so lookRotation never gets a near-zero vector.
    if (d.sqrLength() < 1e-8f) {
        d = car.transform().forward();
        d.y = 0;
        if (d.sqrLength() < 1e-8f) d = Vec3::forward();
    }
    car.transform().setRotation(Quat::lookRotation(d));
}

void GameplayScript_Handler::RotatePlayer() {
    // In free-kick levels the ball may move but not spin; in other levels it is left
    // unconstrained. The constraints are set again on each call, so the ball in play always
    // matches the current mode.
    if (currentBall)
        if (auto body = currentBall->getComponent<PhysicsBody>())
            body->setConstraints(currentLevelModel && currentLevelModel->freeKickMode
                                     ? FreezeRotation
                                     : ConstraintNone);
    if (playerRef && currentLevelModel && currentLevelModel->playerSpawnPoint)
        faceTowards(*playerRef, currentLevelModel->playerSpawnPoint->transform().position());
}

void GameplayScript_Handler::RelocatePlayers() {
    RelocatePlayer();
    if (currentLevelModel && currentLevelModel->versusMode) {
        // The computer cars are switched off before they are put back, and stay off until
        // ReadySetGo turns them on again.
        currentLevelModel->VantorAIStatus(false);
        currentLevelModel->RespawnAI();
    }
}

// Only takes the car from the player and raises the flag; the move itself happens in onLateUpdate,
// over several frames in free-kick mode and in one step otherwise.
void GameplayScript_Handler::RelocatePlayer() {
    holdPlayerCar(true);
    relocatingPlayer = true;
}

// Steering and the car's animation are switched together, so a held car neither obeys the stick
// nor plays driving motion. A car lacking one of the components is still handled for the other.
void GameplayScript_Handler::holdPlayerCar(bool held) {
    if (!playerRef) return;
    if (auto motor = playerRef->getComponent<DualStickShooterCharaMotor>())
        motor->setEnabled(!held);
    if (auto anim = playerRef->getComponent<CarAnimatorDriver>()) anim->setEnabled(!held);
}

bool GameplayScript_Handler::dialogShown() const {
    // The list holds pointers to the members, so each reference is looked at in place. An unset
    // one is skipped, and activeInHierarchy also counts a panel as hidden when its parent is off.
    for (const auto* d : {&failedScreen, &completeScreen, &drawScreen, &objDialoug})
        if (*d && (*d)->activeInHierarchy()) return true;
    return false;
}

bool GameplayScript_Handler::countingDown() const {
    for (const auto* d : {&image1, &image2, &image3, &readySet})
        if (*d && (*d)->activeInHierarchy()) return true;
    return false;
}

void GameplayScript_Handler::onLateUpdate() {
    // The pause panel never opens over an outcome or objective dialog: leaving it would set
    // the game running again behind that dialog. Escape on the pause panel itself resumes.
    if (engine().input().keyDown("Escape") && !dialogShown()) {
        if (pauseScreen && pauseScreen->activeInHierarchy())
            resumeGameplay();
        else
            pauseGameDialoug();
    }
    // Without a car or a level model there is nowhere to move to; the flag stays raised, so the
    // relocation is taken up once both are there.
    if (!relocatingPlayer || !playerRef || !currentLevelModel) return;
    LevelModel_Handler& lm = *currentLevelModel;
    Transform& car = playerRef->transform();
    if (lm.freeKickMode) {
        Vec3 spawn = lm.playerSpawnPoint->transform().position();
        // The glide covers 20 units per second of game time: a frame of 0.02 s moves the car 0.4
        // units. It ends within 2 units of the spawn point, with no final snap onto it.
        car.setPosition(moveTowards(car.position(), spawn, 20.0f * engine().deltaTime()));
        // The car stays out of the player's hands until it is back: a held stick would
        // otherwise fight the glide for ever, and the ball could score again on the way.
        if (distance(car.position(), spawn) >= 2.0f) return;
        faceTowards(*playerRef, lm.ballSpawnPoint->transform().position());
        // Lowered before the rest of the reset, so the ball respawn, which costs a try in shot
        // mode, happens once per relocation and not every frame.
        relocatingPlayer = false;
        RespawnBall();
        // The shot clock follows its object's active state, so switching the object off ends the
        // countdown of the shot just finished.
        if (lm.ballShotTimer) lm.ballShotTimer->setActive(false);
    } else {
        relocatingPlayer = false;
        // In versus mode the car jumps to its spot in one frame and also takes the spawn point's
        // rotation, so it does not need faceTowards.
        car.setPositionAndRotation(lm.playerSpawnPoint->transform().position(),
                                   lm.playerSpawnPoint->transform().rotation());
        // Still on its spot: the car waits for GO, so no momentum from play may carry it off.
        if (auto body = playerRef->getComponent<PhysicsBody>()) {
            body->setVelocity({});
            body->setAngularVelocity({});
        }
        RespawnBall();
        startSequence(ReadySetGo());
    }
    finishRelocation();
}

void GameplayScript_Handler::onFocusChanged(bool focused) {
    // The player comes back to the pause panel, never to a match that ran on without them.
    if (focused || dialogShown()) return;
    // A panel that is already open stays as it is; pausing again would only repeat the click and
    // the pause steps.
    if (pauseScreen && pauseScreen->activeInHierarchy()) return;
    pauseGameDialoug();
}

// Last step of both relocation paths, run after RespawnBall. The ball's flags are cleared only now
// that it is back on its spot, which makes it ready for the next goal.
void GameplayScript_Handler::finishRelocation() {
    if (currentBall)
        if (auto ball = currentBall->getComponent<PortingStatus>()) {
            ball->hasBeenPorted = false;
            ball->once = false;
        }
    // A versus kick-off gives the car back at GO, with the computer cars.
    if (!currentLevelModel || !currentLevelModel->versusMode) holdPlayerCar(false);
    showButtons();
}

void GameplayScript_Handler::RespawnBall() {
    if (!currentBall || !currentLevelModel) return;
    // The ball comes back still: a leftover spin would roll it off its spot.
    if (auto body = currentBall->getComponent<PhysicsBody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Placed after the velocities are cleared, at the level's ball spawn point. Only in shot mode
    // does a respawn also use up a try and blow the whistle.
    currentBall->transform().setPosition(currentLevelModel->ballSpawnPoint->transform().position());
    if (currentLevelModel->freeKickShotMode) {
        startSequence(ShotAllowed());
        if (whistle) whistle->play();
    }
}

Sequence GameplayScript_Handler::ShotAllowed() {
    // The try is taken off at once, but the label follows 2 seconds later. With 7 tries, the first
    // respawn leaves 6 and the label then reads "Shots: 6/7".
    currentLevelModel->shotToAllowed -= 1;
    co_await wait(2);
    UpdateScore();
}

// Rewrites the score labels from the current state, so it can be called at any moment and repeated
// without harm. Shot mode reads "Player: 2 : 7", time mode "Player: 2/7", and versus mode puts a
// bare number in each side's label.
void GameplayScript_Handler::UpdateScore() {
    if (!currentLevelModel) return;
    const LevelModel_Handler& lm = *currentLevelModel;
    if (lm.freeKickMode) {
        if (lm.freeKickShotMode) {
            if (playerScoreText)
                playerScoreText->text = "Player: " + std::to_string(playerScore) + " : " +
                                        std::to_string(lm.maxScoreToAchieve);
            if (ShotsText)
                ShotsText->text =
                    "Shots: " + std::to_string(lm.shotToAllowed) + "/" + std::to_string(maxShots);
        } else if (lm.freeKickTimeMode) {
            if (playerScoreText)
                playerScoreText->text = "Player: " + std::to_string(playerScore) + "/" +
                                        std::to_string(lm.maxScoreToAchieve);
        }
    } else if (lm.versusMode) {
        if (playerScoreText) playerScoreText->text = std::to_string(playerScore);
        // The computer's score label is the first child of npcGoals; reordering the children in
        // the scene would send the number to another object.
        if (npcGoals && npcGoals->transform().childCount() > 0)
            if (auto label = npcGoals->transform().child(0).getComponent<TextLabel>())
                label->text = std::to_string(npcScore);
    }
}

void GameplayScript_Handler::playButtonSound() {
    if (auto& sm = SoundManager::_SoundManager) sm->playButtonClickSound();
}

void GameplayScript_Handler::skipButtonPressed() {
    playButtonSound();
    if (currentLevelModel) currentLevelModel->skipCutScene = true;
}

// ---------------------------------------------------------------- the match clock

namespace {

// Round half to even, written as a plain number.
std::string wholeSeconds(float t) {
    // With the default rounding mode, 2.5 becomes "2" and 3.5 becomes "4"; 0.5 becomes "0", which
    // is the point where onUpdate ends the match.
    return std::to_string(static_cast<int>(std::nearbyint(t)));
}

}  // namespace

Sequence GameplayScript_Handler::StartCoundownTimer() {
    // Each cycle takes one frame time off the clock and lasts at least 0.01 s of game time.
    while (!stopTimer) {
        time -= engine().deltaTime();
        timerText->text = wholeSeconds(time);
        co_await wait(0.01);
        if (tick) tick->playDelayed(1);
        if (time < 10 && timerText) {
            timerText->color = Color::red();
            if (time == 9 || time == 8 || time == 7 || time == 6 || time == 5) {
                if (tick) {
                    tick->play();
                    tick->playDelayed(1);
                }
            } else if (time == 4 || time == 3 || time == 2 || time == 1) {
                if (tick) tick->play();
            }
        } else if (timerText) {
            timerText->color = Color::white();
        }
    }
}

void GameplayScript_Handler::onUpdate() {
    // At 0.5 the label already rounds to 0, so the match ends as the player sees the clock reach
    // it. stopTimer is raised before anything else, which keeps this branch from running again in
    // the next frame.
    if (time <= 0.5f && !stopTimer) {
        stopTimer = true;
        // The higher score decides: 2 to 1 for the player is a win, 1 to 2 a loss. Both go through
        // the 2-second delay of levelFail_CompleteStatus, while a tie opens the draw dialog at
        // once.
        if (playerScore > npcScore)
            startSequence(levelFail_CompleteStatus(true));
        else if (playerScore < npcScore)
            startSequence(levelFail_CompleteStatus(false));
        else
            levelDrawDialoug();
    }
}

// ---------------------------------------------------------------- outcomes

namespace {

SoundManager* soundManager() {
    return SoundManager::active();
}

void click() {
    if (auto* sm = soundManager()) sm->playButtonClickSound();
}

}  // namespace

void GameplayScript_Handler::levelFail_CompleteStatusEvent(bool temp) {
    startSequence(levelFail_CompleteStatus(temp));
}

Sequence GameplayScript_Handler::levelFail_CompleteStatus(bool temp) {
    // The buttons go before the wait, so the player cannot drive on during the 2 seconds between
    // the result and its dialog.
    hideButtons();
    co_await wait(2);
    if (temp)
        levelCompleteDialoug();
    else
        levelFailedDialoug();
}

void GameplayScript_Handler::levelCompleteDialoug() {
    PrefsStore& prefs = engine().prefs();
    // The menu's sound manager serves every scene; a run booted straight into a level has none.
    if (auto* sm = soundManager()) {
        sm->StopGameplaySound();
        sm->playLevelCompleteSound();
    }
    // The reward follows the level chosen in the menu; straight into a level, the saved one.
    auto& mmsh = MainMenuScriptHandler::mmsh;
    addReward = mmsh.isSet() ? mmsh->CurrentMode : prefs.getInt(keys::SelectedLevel);
    if (completeScreen) completeScreen->setActive(true);
    if (auto analytics = GAScript::Instance())
        analytics->GA_Event_Call(GA_EventType::Complete, "Level Complete");
    int32_t selected = prefs.getInt(keys::SelectedLevel);
    int32_t unlocked = prefs.getInt(keys::TotalLevelsUnlocked);
    // Only winning the newest unlocked level opens another one; replaying an older level changes
    // nothing. With 10 levels, a win on level 8 while 8 is the highest unlocked stores 9, and a
    // win on 9 stays at 9 because no level follows.
    if (selected == unlocked && unlocked < static_cast<int32_t>(Levels.size()) - 1) {
        prefs.setInt(keys::TotalLevelsUnlocked, unlocked + 1);
        unlockedLevel = unlocked + 1;
    }
    bool versus = currentLevelModel && currentLevelModel->versusMode;
    if (versus) {
        prefs.setInt(keys::currentScore,
                     StoreScriptHandler::saturatingAdd(prefs.getInt(keys::currentScore), 1));
        currentLevelModel->DestroyAllAICars();
    }
    auto& bank = StoreScriptHandler::storeScript;
    // once2 makes sure the reward is paid a single time, even if the dialog is opened again for
    // the same level.
    if (bank && !once2) {
        once2 = true;
        int tier = LevelModel_Handler::_instance
                       ? LevelModel_Handler::_instance->CheckAIStats(addReward)
                       : addReward;
        t = bank->getRewardOfLevel(tier);
        // Saved to the bank before the counting starts, so leaving the dialog early costs the
        // player nothing. Adding with saturation keeps a huge balance from wrapping to a negative
        // one.
        bank->setTotalEarnedCoins(
            StoreScriptHandler::saturatingAdd(t, bank->getTotalEarnedCoins()));
        totalCoins = t;
        if (totalCoinsEarned) totalCoinsEarned->text = std::to_string(bank->getTotalEarnedCoins());
        startSequence(delayedTotalCoinAdder());
    }
    schedule(&GameplayScript_Handler::showAds, 0.3);
}

// Counts the reward up on the label in steps of 25: a reward of 100 shows 0, 25, 50, 75 and 100,
// and the next step, 125, ends the loop.
Sequence GameplayScript_Handler::delayedTotalCoinAdder() {
    if (once) co_return;
    once = true;
    // int64 so the last step past a huge reward cannot overflow.
    for (int64_t c = 0;; c += 25) {
        if (c > totalCoins) {
            // Time slows only after the count. The waits run in game time, so at a scale of 0.01
            // each 0.01 s step would take a full second.
            engine().setTimeScale(0.01f);
            co_return;
        }
        co_await wait(0.01);
        if (totalCoinsEarned) totalCoinsEarned->text = std::to_string(c);
    }
}

void GameplayScript_Handler::levelFailedDialoug() {
    if (auto* sm = soundManager()) {
        sm->StopGameplaySound();
        sm->playLevelFailedSound();
    }
    if (failedScreen) failedScreen->setActive(true);
    if (auto analytics = GAScript::Instance())
        analytics->GA_Event_Call(GA_EventType::Fail, "Level Fail");
    engine().setTimeScale(0.01f);
    // The computer cars are removed so that none drives on behind the dialog while time creeps
    // forward.
    if (currentLevelModel && currentLevelModel->versusMode) currentLevelModel->DestroyAllAICars();
    schedule(&GameplayScript_Handler::showAds, 0.3);
}

void GameplayScript_Handler::levelDrawDialoug() {
    if (drawScreen) drawScreen->setActive(true);
    engine().setTimeScale(0.01f);
    if (currentLevelModel && currentLevelModel->versusMode) currentLevelModel->DestroyAllAICars();
    schedule(&GameplayScript_Handler::showAds, 0.3);
}

void GameplayScript_Handler::next() {
    click();
    engine().setTimeScale(1);
    PrefsStore& prefs = engine().prefs();
    int32_t level = prefs.getInt(keys::SelectedLevel);
    // After the last level there is nothing to advance to, so the player goes home: with 10
    // levels, index 9 leads to the menu and 8 moves on to 9.
    if (level >= static_cast<int32_t>(Levels.size()) - 1) {
        home();
        return;
    }
    // Stored before the scene is loaded again, because onStart of the new scene reads
    // SelectedLevel to choose what to spawn.
    prefs.setInt(keys::SelectedLevel, level + 1);
    // The complete dialog stopped the music; the next level brings it back.
    if (auto* sm = soundManager()) sm->playGameplaySounds();
    engine().loadScene(engine().activeSceneName());
}

void GameplayScript_Handler::restartGame() {
    if (auto* sm = soundManager()) sm->playGameplaySounds();
    click();
    if (loadingScreen) loadingScreen->setActive(true);
    engine().setTimeScale(1);
    // SelectedLevel is left as it is, so reloading the same scene brings back the same level.
    engine().loadScene(engine().activeSceneName());
}

void GameplayScript_Handler::home() {
    if (auto* sm = soundManager()) sm->playMainMenuSounds();
    click();
    if (loadingScreen) loadingScreen->setActive(true);
    engine().setTimeScale(1);
    engine().loadScene(0);
}

void GameplayScript_Handler::pauseGameDialoug() {
    click();
    if (auto* sm = soundManager()) sm->pauseGameplaySound();
    if (pauseScreen) pauseScreen->setActive(true);
    // Time is slowed to a hundredth, not stopped, so the match still creeps on behind the panel
    // until resumeGameplay or a scene change restores the scale.
    engine().setTimeScale(0.01f);
    schedule(&GameplayScript_Handler::showAds, 0.3);
}

void GameplayScript_Handler::resumeGameplay() {
    if (auto* sm = soundManager()) sm->resumeGameplaySound();
    click();
    if (pauseScreen) pauseScreen->setActive(false);
    engine().setTimeScale(1);
}

void GameplayScript_Handler::showAds() {
    // Pause and all outcome dialogs schedule this method, and the shared flag lets only the first
    // of them show an ad. It is set even when no ads manager is there.
    if (displayAdOnce) return;
    displayAdOnce = true;
    if (auto& ads = AdsManager::adsManager) ads->ShowAd();
}

// Shows an ad on every call: it neither checks nor sets displayAdOnce, so it does not use up the
// one showing allowed to showAds.
void GameplayScript_Handler::ShowAds() {
    if (auto& ads = AdsManager::adsManager) {
        log::error(Subsystem::Game, "Called");
        ads->ShowAd();
    }
}
