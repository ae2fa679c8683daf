/*
 * Plays the game's music and effects through three sources and applies the saved volumes. Menu and
 * gameplay music share one source, so its current clip tells which of them is loaded, and pausing
 * and resuming depend on that. Clicks and rewards share the second source, level results use the
 * third. The first instance is the shared one and is kept across level loads.
 */
#include "game/frontend/SoundManager.h"

#include <cmath>
#include <string>

#include "game/frontend/SavedKeys.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace cs;

void SoundManager::fields(FieldVisitor& v) {
    v("mainMenuSound", mainMenuSound);
    v("gamePlaySound", gamePlaySound);
    v("buttonClick", buttonClick);
    v("levelFailed", levelFailed);
    v("levelComplete", levelComplete);
    v("RewardClaimed", RewardClaimed);
    v("musicSource", musicSource);
    v("sfxSource", sfxSource);
    v("levelFail_CompleteSource", levelFail_CompleteSource);
    v("CurrentAudioListener", CurrentAudioListener);
}

void SoundManager::operations(OperationList<SoundManager>& ops) {
    // The two music methods also have overloads taking a volume, so the casts pick the versions
    // without arguments.
    ops.op("playMainMenuSounds",
           static_cast<void (SoundManager::*)()>(&SoundManager::playMainMenuSounds))
        .op("playGameplaySounds",
            static_cast<void (SoundManager::*)()>(&SoundManager::playGameplaySounds))
        .op("StopGameplaySound", &SoundManager::StopGameplaySound)
        .op("pauseGameplaySound", &SoundManager::pauseGameplaySound)
        .op("resumeGameplaySound", &SoundManager::resumeGameplaySound)
        .op("playButtonClickSound", &SoundManager::playButtonClickSound)
        .op("playRewardClaimSound", &SoundManager::playRewardClaimSound)
        .op("playLevelFailedSound", &SoundManager::playLevelFailedSound)
        .op("playLevelCompleteSound", &SoundManager::playLevelCompleteSound)
        .op("musicVolume", &SoundManager::musicVolume)
        .op("sfxVolume", &SoundManager::sfxVolume)
        .op("changeVolume", &SoundManager::changeVolume);
}

void SoundManager::onCreate() {
    // A later instance, such as one in a reloaded scene, removes its own object and leaves the
    // registered one in charge.
    if (!_SoundManager)
        _SoundManager = self<SoundManager>();
    else
        engine().destroy(gameObject());
    engine().dontDestroyOnLoad(gameObject());
    verifyAudioSources();
}

void SoundManager::verifyAudioSources() {
    // Looping over the addresses of the references lets the body recognise musicSource, the one
    // source that loops. Clearing playOnAwake leaves it to the play methods to start sounds.
    for (auto* s : {&musicSource, &sfxSource, &levelFail_CompleteSource}) {
        if (!*s) continue;
        (*s)->playOnAwake = false;
        (*s)->loop = s == &musicSource;
    }
}

// The clip has to be set before play. It replaces the source's previous clip, so sounds sharing a
// source do not queue up.
void SoundManager::start(SoundSource& source, const std::string& clip) {
    source.clip = clip;
    source.play();
}

void SoundManager::playMainMenuSounds() {
    if (musicSource) start(*musicSource, mainMenuSound);
}

void SoundManager::playMainMenuSounds(float temp) {
    playMainMenuSounds();
    // Applied after the start, and to the source itself: the level stays for whatever this source
    // plays next.
    if (musicSource) musicSource->setVolume(temp);
}

void SoundManager::playGameplaySounds() {
    if (musicSource) start(*musicSource, gamePlaySound);
}

void SoundManager::playGameplaySounds(float temp) {
    playGameplaySounds();
    if (musicSource) musicSource->setVolume(temp);
}

void SoundManager::StopGameplaySound() {
    if (!musicSource) return;
    // Leaves the gameplay clip loaded even if menu music was playing, so a later pause or resume
    // sees gameplay music on the source.
    musicSource->clip = gamePlaySound;
    musicSource->stop();
}

void SoundManager::pauseGameplaySound() {
    // Menu music uses the same source; comparing the clip keeps a gameplay pause from silencing
    // it.
    if (musicSource && musicSource->clip == gamePlaySound) musicSource->pause();
}

void SoundManager::resumeGameplaySound() {
    // Only paused gameplay music continues from where it was. Any other state, such as the menu
    // clip being loaded, goes through a fresh start, which does nothing if there is no source.
    if (musicSource && musicSource->clip == gamePlaySound && musicSource->isPaused())
        musicSource->unPause();
    else
        playGameplaySounds();
}

void SoundManager::playButtonClickSound() {
    if (sfxSource) start(*sfxSource, buttonClick);
}

void SoundManager::playRewardClaimSound() {
    if (sfxSource) start(*sfxSource, RewardClaimed);
}

void SoundManager::playLevelFailedSound() {
    log::info(Subsystem::Game, "Sound Failed Called");
    // Uses its own source, so the result sound does not replace the music or a button click.
    if (levelFail_CompleteSource) start(*levelFail_CompleteSource, levelFailed);
}

void SoundManager::playLevelCompleteSound() {
    log::info(Subsystem::Game, "Sound Complete Called");
    if (levelFail_CompleteSource) start(*levelFail_CompleteSource, levelComplete);
}

float SoundManager::savedVolume(std::string_view key, float fallback) {
    // Finite values pass unchanged, without clamping: a saved 1.5 stays 1.5, while a NaN with a
    // fallback of 1 gives 1.
    const float v = engine().prefs().getFloat(key, fallback);
    if (std::isfinite(v)) return v;
    // A NaN or infinite level would reach the mixer's integer volume.
    log::error(Subsystem::Audio, "sound: the saved volume '" + std::string(key) +
                                     "' is not a number; using " + std::to_string(fallback));
    return fallback;
}

void SoundManager::musicVolume(int val) {
    // `val` is only the fallback for when no usable level is saved: with 0.4 stored, a call with 1
    // still sets 0.4.
    if (musicSource) musicSource->setVolume(savedVolume(keys::MUSICVol, static_cast<float>(val)));
}

void SoundManager::sfxVolume(int val) {
    if (sfxSource) sfxSource->setVolume(savedVolume(keys::SFXVol, static_cast<float>(val)));
}

void SoundManager::changeVolume() {
    // Sets the listener's level on the audio backend instead of a source's volume, with 1 as the
    // fallback.
    AudioBackend::current().listenerVolume = savedVolume(keys::Vol, 1.0f);
}
