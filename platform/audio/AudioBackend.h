#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace cs {

class SoundSource;

// Where sound sources send their plays. The default one is silent (headless runs and tests); a
// device backend replaces it to make them audible. Either keeps a record of the plays only while
// a test asks for one, and then only the latest: a game that runs for hours keeps none.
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
    // Holds every sound while something covers the game (a full-screen ad) and carries each on
    // from where it was afterwards; what a source paused itself stays paused.
    virtual void setSuspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }

    static constexpr size_t kDefaultRecordLimit = 4096;
    // Keeps the last `limit` events from now on, dropping older ones.
    void startRecording(size_t limit = kDefaultRecordLimit);
    // Stops keeping events and forgets those kept.
    void stopRecording();
    bool recording() const { return recordLimit_ > 0; }
    void record(Event e);
    const std::deque<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    float listenerVolume = 1;

    static AudioBackend& current();
    // Installs a backend; null restores the recording one.
    static void install(AudioBackend* backend);

private:
    std::deque<Event> events_;
    size_t recordLimit_ = 0;  // 0: not recording
    bool suspended_ = false;
};

}  // namespace cs
