#pragma once

#include <string>
#include <vector>

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/render/CameraFollow.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

class LevelModel_Handler;

// Controller of a gameplay scene: loading and count-down, spawning the level object, the
// free-kick and versus set-up, the ready/go banner, score labels and relocation after goals.
class GameplayScript_Handler : public cs::Component {
    CS_COMPONENT(GameplayScript_Handler)
public:
    cs::Ref<cs::GameObject> objDialoug;
    cs::Ref<cs::TextLabel> objText;
    std::vector<cs::Ref<cs::GameObject>> gpButtons;
    cs::Ref<cs::GameObject> loadingScreen;
    float loadingScreenDisplayTime = 0;
    cs::Ref<cs::GameObject> pauseScreen, failedScreen, completeScreen, drawScreen;
    std::vector<cs::Ref<cs::GameObject>> Levels;  // templates, one per level index
    bool displayAdOnce = false;
    bool primaryObjectives = false;
    int32_t selectedLevel = 0;
    int32_t unlockedLevel = 0;
    cs::Ref<cs::TextLabel> totalCoinsEarned;
    cs::Ref<cs::TextLabel> timerText;
    cs::Ref<LevelModel_Handler> currentLevelModel;
    int32_t totalCoins = 0;
    cs::Ref<cs::GameObject> rewardedAd;
    cs::Ref<cs::Image> spinnerImage;
    float timeToBeAlotedAfterRewardedVideo = 0;
    cs::Ref<cs::GameObject> playerRef;
    bool relocatingPlayer = false;
    cs::Ref<cs::CameraFollow> mainCam;
    cs::Ref<cs::GameObject> currentBall;
    cs::Ref<cs::TextLabel> playerScoreText;
    cs::Ref<cs::TextLabel> ShotsText;
    cs::Ref<cs::TextLabel> shotStatus;
    cs::Ref<cs::GameObject> numberOfShotsAllowed;
    cs::Ref<cs::GameObject> npcGoals;
    cs::Ref<cs::GameObject> timerGoals;
    cs::Ref<cs::GameObject> versusGoals;
    cs::Ref<cs::GameObject> readySet;  // carries the banner's text label
    int32_t playerScore = 0;
    int32_t npcScore = 0;
    int32_t maxShots = 0;
    cs::Ref<cs::SoundSource> crowdCheer;
    cs::Ref<cs::SoundSource> whistle;
    cs::Ref<cs::TextLabel> team_name;
    cs::Ref<cs::TextLabel> AI_team_name;
    cs::Ref<cs::GameObject> image1, image2, image3;
    int32_t addReward = 0;
    static inline cs::StaticRef<GameplayScript_Handler> gsh;
    bool stopTimer = false;
    cs::Ref<cs::SoundSource> tick;
    std::vector<std::string> biomes{"smith", "bravo", "wiliam"};
    float time = 47;  // the match clock, seconds
    bool once = false, once2 = false;
    int32_t t = 0;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<GameplayScript_Handler>& ops);

    void spawnLevel(int temp);
    void RotatePlayer();
    void hideButtons();
    void showButtons();
    void RelocatePlayers();
    void RelocatePlayer();
    void RespawnBall();
    void UpdateScore();
    cs::Ref<LevelModel_Handler> returnLevelModelHandler() { return currentLevelModel; }
    void ObjectiveDialoug();
    void infoDialoug();
    void OkB();
    void playButtonSound();
    void skipButtonPressed();

    cs::Sequence loadingScreenHandler();
    cs::Sequence SpawnedLevel();
    cs::Sequence ReadySetGo();
    cs::Sequence ShotAllowed();

    // Outcomes, pause and leaving the level.
    void levelFail_CompleteStatusEvent(bool temp);
    cs::Sequence levelFail_CompleteStatus(bool temp);
    void levelCompleteDialoug();
    void levelFailedDialoug();
    void levelDrawDialoug();
    cs::Sequence delayedTotalCoinAdder();
    void next();
    void restartGame();
    void home();
    void pauseGameDialoug();
    void resumeGameplay();
    void showAds();
    void ShowAds();

    // The match clock.
    cs::Sequence StartCoundownTimer();

    // An outcome or objective dialog is up: Escape and focus loss leave the game alone.
    bool dialogShown() const;
    // The count-down before play (3, 2, 1 or the ready banner) is running: goals do not count.
    bool countingDown() const;
    // Takes the player's car out of the player's hands (held) or gives it back. In versus the
    // car is held from its spawn and every relocation until GO, like the computer cars.
    void holdPlayerCar(bool held);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onFocusChanged(bool focused) override;

private:
    void faceTowards(cs::GameObject& car, cs::Vec3 point);
    void setButtonsActive(bool active);
    void finishRelocation();
};
