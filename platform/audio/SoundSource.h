#pragma once

#include <string>

#include "platform/core/Component.h"

namespace cs {

// Plays one clip at a time: a new play or delayed play replaces what it was playing or about
// to play. The clip is named; the audio backend resolves the name to PCM.
class SoundSource : public Component {
    CS_COMPONENT(SoundSource)
public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void fields(FieldVisitor& v) override;
    static void operations(OperationList<SoundSource>& ops);

    void play();
    // Plays after `delay` seconds of scaled game time, unless replaced or stopped before.
    void playDelayed(float delay);
    void stop();
    void setVolume(float v);
    bool isPlaying() const;
    // Holds the current play where it is, and carries it on from there.
    void pause();
    void unPause();
    bool isPaused() const { return pausedAt_ >= 0; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    double delayedAt_ = -1;  // game time of a pending delayed play, or -1
    double startedAt_ = -1;  // game time the current play began, or -1
    double pausedAt_ = -1;   // game time the current play was paused, or -1
};

}  // namespace cs
