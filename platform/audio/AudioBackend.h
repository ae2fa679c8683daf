#pragma once

#include <string>
#include <vector>

namespace cs {

class SoundSource;

// Where sound sources send their plays. The default records them (headless runs and tests);
// a device backend replaces it to make them audible.
class AudioBackend {
public:
    enum class EventKind { Play, PlayDelayed, Stop, Volume, Pause, Resume };
    struct Event {
        EventKind kind;
        std::string object;  // path of the source's object
        std::string clip;
        float value = 0;  // delay or volume
        double gameTime = 0;
    };

    virtual ~AudioBackend() = default;
    virtual void play(SoundSource& source);
    virtual void stop(SoundSource& source);
    virtual void volumeChanged(SoundSource& source);
    virtual void pause(SoundSource& source);
    virtual void resume(SoundSource& source);
    virtual float clipLength(const std::string& clip) const;

    // The recording of the default backend.
    void record(Event e) { events_.push_back(std::move(e)); }
    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    float listenerVolume = 1;

    static AudioBackend& current();
    // Installs a backend; null restores the recording one.
    static void install(AudioBackend* backend);

private:
    std::vector<Event> events_;
};

}  // namespace cs
