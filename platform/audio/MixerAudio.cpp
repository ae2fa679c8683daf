#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundSource.h"

namespace cs {
namespace {

// SDL2_mixer is opened when a game first asks for speakers, not linked: a headless run never
// maps it nor the codec and synthesiser libraries it pulls in.
struct Mixer {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
};

Mixer mix;

// Loads the library once; false with `error` filled when it or a function is missing.
bool loadMixer(std::string& error) {
    if (mix.openAudio) return true;
#ifdef __EMSCRIPTEN__
    // A page cannot open libraries at run time: the web build links SDL2_mixer in.
    (void)error;
    mix = {&Mix_OpenAudio,     &Mix_CloseAudio,  &Mix_QuerySpec,
           &Mix_QuickLoad_RAW, &Mix_FreeChunk,   &Mix_AllocateChannels,
           &Mix_Volume,        &Mix_PlayChannel, &Mix_HaltChannel,
           &Mix_Pause,         &Mix_Resume};
    return true;
#else
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = std::string("no audio: ") + (why ? why : "SDL2_mixer not found");
        return false;
    }
    Mixer m;
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(dlsym(lib, name));
        if (!fn) ok = false;
    };
    get(m.openAudio, "Mix_OpenAudio");
    get(m.closeAudio, "Mix_CloseAudio");
    get(m.querySpec, "Mix_QuerySpec");
    get(m.quickLoadRaw, "Mix_QuickLoad_RAW");
    get(m.freeChunk, "Mix_FreeChunk");
    get(m.allocateChannels, "Mix_AllocateChannels");
    get(m.volume, "Mix_Volume");
    get(m.playChannel, "Mix_PlayChannel");
    get(m.haltChannel, "Mix_HaltChannel");
    get(m.pause, "Mix_Pause");
    get(m.resume, "Mix_Resume");
    if (!ok) {
        dlclose(lib);
        error = "no audio: SDL2_mixer lacks a function the game uses";
        return false;
    }
    mix = m;  // the library stays loaded for the rest of the run
    return true;
#endif
}

}  // namespace

struct MixerAudio::Chunk {
    std::shared_ptr<const AudioClip> clip;  // keeps the PCM alive while the mixer plays it
    std::vector<uint8_t> bytes;             // in the device format
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) mix.freeChunk(chunk);
    }
};

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (!loadMixer(error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (mix.openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> a(new MixerAudio);
    mix.querySpec(&a->frequency_, &a->format_, &a->channelsOut_);
    return a;
}

MixerAudio::~MixerAudio() {
    mix.haltChannel(-1);
    chunks_.clear();
    mix.closeAudio();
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
    c->chunk = mix.quickLoadRaw(c->bytes.data(), Uint32(c->bytes.size()));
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
        mix.allocateChannels(allocated_);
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
    mix.volume(channel, int(v * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudio::play(SoundSource& source) {
    Chunk* c = chunk(source.clip);
    if (!c) return;
    int ch = channelOf(source);
    applyVolume(source, ch);
    heldBySource_[ch] = false;
    mix.playChannel(ch, c->chunk, source.loop ? -1 : 0);
    if (devicePaused_) mix.pause(ch);
}

void MixerAudio::stop(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it != channels_.end()) mix.haltChannel(it->second);
}

void MixerAudio::pause(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it == channels_.end()) return;
    mix.pause(it->second);
    heldBySource_[it->second] = true;
}

void MixerAudio::setDevicePaused(bool paused) {
    windowPaused_ = paused;
    holdAll(windowPaused_ || suspended());
}

void MixerAudio::setSuspended(bool suspended) {
    AudioBackend::setSuspended(suspended);
    holdAll(windowPaused_ || suspended);
}

void MixerAudio::holdAll(bool paused) {
    if (paused == devicePaused_) return;
    devicePaused_ = paused;
    if (paused) {
        mix.pause(-1);
        return;
    }
    for (const auto& [path, ch] : channels_)
        if (!heldBySource_[ch]) mix.resume(ch);
}

void MixerAudio::resume(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it == channels_.end()) return;
    heldBySource_[it->second] = false;
    if (!devicePaused_) mix.resume(it->second);
}

void MixerAudio::volumeChanged(SoundSource& source) {
    auto it = channels_.find(source.gameObject().path());
    if (it != channels_.end()) applyVolume(source, it->second);
}

}  // namespace cs
