#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSource.h"

namespace cs {

struct MixerAudio::Chunk {
    std::shared_ptr<const AudioClip> clip;  // keeps the PCM alive while the mixer plays it
    std::vector<uint8_t> bytes;             // in the device format
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> a(new MixerAudio);
    Mix_QuerySpec(&a->frequency_, &a->format_, &a->channelsOut_);
    return a;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::Chunk* MixerAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second.get();
    auto clip = ClipLibrary::instance().find(name);
    if (!clip || clip->samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format_, Uint8(channelsOut_),
                          frequency_) < 0)
        return nullptr;
    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    size_t len = clip->samples.size() * sizeof(int16_t);
    c->bytes.resize(len * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(c->bytes.data(), clip->samples.data(), len);
    cvt.buf = c->bytes.data();
    cvt.len = int(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c->bytes.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
    c->chunk = Mix_QuickLoad_RAW(c->bytes.data(), Uint32(c->bytes.size()));
    if (!c->chunk) return nullptr;
    return chunks_.emplace(name, std::move(c)).first->second.get();
}

int MixerAudio::channelOf(const SoundSource& source) {
    // Keyed by the object's path, so the same source in the next scene load takes the same
    // channel and the count stays bounded.
    std::string key = source.gameObject().path();
    auto it = channels_.find(key);
    if (it != channels_.end()) return it->second;
    int ch = int(channels_.size());
    if (ch >= allocated_) {
        allocated_ = std::max(16, allocated_ * 2);
        Mix_AllocateChannels(allocated_);
    }
    channels_[key] = ch;
    return ch;
}

void MixerAudio::applyVolume(const SoundSource& source, int channel) {
    // Each clip plays at its own level, which leaves the sum of everything that can sound at
    // once some headroom below full scale: the mixer adds channels and would clip otherwise.
    auto clip = ClipLibrary::instance().find(source.clip);
    float level = clip ? clip->level : 1.0f;
    float v = std::clamp(source.volume * listenerVolume * level, 0.0f, 1.0f);
    Mix_Volume(channel, int(v * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudio::play(SoundSource& source) {
    Chunk* c = chunk(source.clip);
    if (!c) return;
    int ch = channelOf(source);
    applyVolume(source, ch);
    heldBySource_[ch] = false;
    Mix_PlayChannel(ch, c->chunk, source.loop ? -1 : 0);
    if (devicePaused_) Mix_Pause(ch);
}

void MixerAudio::stop(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it != channels_.end()) Mix_HaltChannel(it->second);
}

void MixerAudio::pause(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it == channels_.end()) return;
    Mix_Pause(it->second);
    heldBySource_[it->second] = true;
}

void MixerAudio::setDevicePaused(bool paused) {
    if (paused == devicePaused_) return;
    devicePaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    for (const auto& [path, ch] : channels_)
        if (!heldBySource_[ch]) Mix_Resume(ch);
}

void MixerAudio::resume(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it == channels_.end()) return;
    heldBySource_[it->second] = false;
    if (!devicePaused_) Mix_Resume(it->second);
}

void MixerAudio::volumeChanged(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it != channels_.end()) applyVolume(source, it->second);
}

}  // namespace cs
