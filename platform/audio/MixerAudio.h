#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace cs {

struct AudioClip;

// Plays sound sources through the speakers with SDL2_mixer: each source has a channel of its
// own, so a new play replaces only that source's sound. Clips are converted once to the
// device's format.
class MixerAudio : public AudioBackend {
public:
    // Null with `error` filled when no audio device opens.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(SoundSource& source) override;
    void stop(SoundSource& source) override;
    void volumeChanged(SoundSource& source) override;
    void pause(SoundSource& source) override;
    void resume(SoundSource& source) override;
    // Holds every channel while the game is out of sight, and lets go of those no source
    // itself paused.
    void setDevicePaused(bool paused);
    void setSuspended(bool suspended) override;

private:
    MixerAudio() = default;
    void holdAll(bool held);
    struct Chunk;
    Chunk* chunk(const std::string& clip);
    int channelOf(const SoundSource& source);
    void applyVolume(const SoundSource& source, int channel);

    std::map<std::string, std::unique_ptr<Chunk>> chunks_;
    std::map<std::string, int> channels_;  // source object path -> its channel
    int frequency_ = 44100, channelsOut_ = 2;
    unsigned short format_ = 0;
    int allocated_ = 0;
    std::map<int, bool> heldBySource_;  // channels a source paused
    bool windowPaused_ = false;         // the game is out of sight
    bool devicePaused_ = false;         // every channel is held: out of sight or suspended
};

}  // namespace cs
