#pragma once

#include <string>

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"

// Music, interface sounds and the outcome jingles on three channels that survive scene loads.
class SoundManager : public cs::Component {
    CS_COMPONENT(SoundManager)
public:
    std::string mainMenuSound, gamePlaySound, buttonClick, levelFailed, levelComplete,
        RewardClaimed;
    cs::Ref<cs::SoundSource> musicSource;               // loops
    cs::Ref<cs::SoundSource> sfxSource;                 // clicks and the reward claim
    cs::Ref<cs::SoundSource> levelFail_CompleteSource;  // the outcome jingles
    cs::Ref<cs::GameObject> CurrentAudioListener;
    static inline cs::StaticRef<SoundManager> _SoundManager;
    // The manager in service, or null in a run that never loaded the menu.
    static SoundManager* active() { return _SoundManager ? _SoundManager.get() : nullptr; }

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<SoundManager>& ops);

    void verifyAudioSources();
    void playMainMenuSounds();
    void playMainMenuSounds(float temp);
    void playGameplaySounds();
    void playGameplaySounds(float temp);
    void StopGameplaySound();
    // The pause panel holds the gameplay music where it is; leaving it carries it on from
    // there (or starts it when nothing was held).
    void pauseGameplaySound();
    void resumeGameplaySound();
    void playButtonClickSound();
    void playRewardClaimSound();
    void playLevelFailedSound();
    void playLevelCompleteSound();
    void musicVolume(int val);
    void sfxVolume(int val);
    void changeVolume();

protected:
    void onCreate() override;

private:
    static void start(cs::SoundSource& source, const std::string& clip);
    // A saved volume, or `fallback` when it is absent or not a finite number.
    float savedVolume(std::string_view key, float fallback);
};
