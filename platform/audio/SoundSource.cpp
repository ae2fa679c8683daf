/*
 * Sound sources keep their state as engine times, with -1 for none: when the sound started, when a
 * delayed one is due and when it was paused. Most requests update these times, offer an event to
 * the current backend's record and then pass the source to that backend. Whether a source is
 * playing is worked out from the times and the clip's length, not asked of the device, so silent
 * runs can answer it too.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace cs {
namespace {
AudioBackend recorder;
// Not owned: whoever installs a backend must install null or another one before destroying it.
AudioBackend* installed = nullptr;
}  // namespace

AudioBackend& AudioBackend::current() {
    return installed ? *installed : recorder;
}
void AudioBackend::install(AudioBackend* backend) {
    installed = backend;
}

void AudioBackend::startRecording(size_t limit) {
    // Also trims events kept under a larger limit; a limit of 0 empties the record and turns it
    // off.
    recordLimit_ = limit;
    while (events_.size() > recordLimit_) events_.pop_front();
}
void AudioBackend::stopRecording() {
    recordLimit_ = 0;
    events_.clear();
}
void AudioBackend::record(Event e) {
    if (!recording()) return;
    if (events_.size() >= recordLimit_) events_.pop_front();
    events_.push_back(std::move(e));
}

void AudioBackend::play(SoundSource&) {}
void AudioBackend::stop(SoundSource&) {}
void AudioBackend::volumeChanged(SoundSource&) {}
void AudioBackend::pause(SoundSource&) {}
void AudioBackend::resume(SoundSource&) {}
float AudioBackend::clipLength(const std::string& clip) const {
    // Clips made at start-up know their length; anything else plays for a nominal second.
    return ClipLibrary::instance().seconds(clip).value_or(1.0f);
}

void SoundSource::fields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
}

void SoundSource::operations(OperationList<SoundSource>& ops) {
    ops.op("play", &SoundSource::play).op("stop", &SoundSource::stop);
}

void SoundSource::play() {
    // Clearing the due time makes a delayed play fire once; otherwise onUpdate() would restart it
    // every frame.
    delayedAt_ = -1;
    pausedAt_ = -1;
    startedAt_ = engine().time();
    auto& a = AudioBackend::current();
    if (a.recording())
        a.record(
            {AudioBackend::EventKind::Play, gameObject().path(), clip, volume, engine().time()});
    a.play(*this);
}

void SoundSource::playDelayed(float delay) {
    // Replaces what was playing or about to play.
    if (startedAt_ >= 0) AudioBackend::current().stop(*this);
    startedAt_ = -1;
    // A delay of 2 asked for at time 10 is due at 12, and starts in the first update at or after
    // that.
    delayedAt_ = engine().time() + delay;
    if (auto& a = AudioBackend::current(); a.recording())
        a.record({AudioBackend::EventKind::PlayDelayed, gameObject().path(), clip, delay,
                  engine().time()});
}

void SoundSource::stop() {
    delayedAt_ = -1;
    pausedAt_ = -1;
    startedAt_ = -1;
    auto& a = AudioBackend::current();
    if (a.recording())
        a.record({AudioBackend::EventKind::Stop, gameObject().path(), clip, 0, engine().time()});
    a.stop(*this);
}

// Writing the field alone would not tell the backend, so a sound already playing would keep its
// old level.
void SoundSource::setVolume(float v) {
    volume = v;
    auto& a = AudioBackend::current();
    if (a.recording())
        a.record({AudioBackend::EventKind::Volume, gameObject().path(), clip, v, engine().time()});
    a.volumeChanged(*this);
}

void SoundSource::pause() {
    // Only a started sound can be paused, so a pending delay runs on. A second pause is ignored
    // because it would move the mark and lose paused time.
    if (startedAt_ < 0 || pausedAt_ >= 0) return;
    pausedAt_ = engine().time();
    auto& a = AudioBackend::current();
    a.record({AudioBackend::EventKind::Pause, gameObject().path(), clip, 0, engine().time()});
    a.pause(*this);
}

void SoundSource::unPause() {
    if (pausedAt_ < 0) return;
    // Shifts the start by the time spent paused: started at 10, paused at 12 and resumed at 15
    // gives 13, so 2 s count as played.
    startedAt_ += engine().time() - pausedAt_;
    pausedAt_ = -1;
    auto& a = AudioBackend::current();
    a.record({AudioBackend::EventKind::Resume, gameObject().path(), clip, 0, engine().time()});
    a.resume(*this);
}

bool SoundSource::isPlaying() const {
    if (startedAt_ < 0 || pausedAt_ >= 0) return false;
    // The start time stays set after a clip runs out; only this comparison tells that it has
    // ended. A loop goes on until stopped.
    return loop || engine().time() - startedAt_ < AudioBackend::current().clipLength(clip);
}

void SoundSource::onEnable() {
    if (playOnAwake) play();
}

void SoundSource::onDisable() {
    // An idle source makes no backend call, and unlike stop() this records no event.
    if (startedAt_ >= 0 || delayedAt_ >= 0) AudioBackend::current().stop(*this);
    startedAt_ = delayedAt_ = pausedAt_ = -1;
}

void SoundSource::onUpdate() {
    if (delayedAt_ >= 0 && engine().time() >= delayedAt_) play();
}

}  // namespace cs
