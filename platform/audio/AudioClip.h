#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

// Mono 16-bit PCM, made in code at start-up.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float level = 1;  // playback gain that sets the clip's place in the mix

    float seconds() const;
};

// The clips by name, shared by the scenes' sound sources and the device backend. Main thread
// only: there is no locking. A backend that mixes on another thread takes the shared pointer
// on the main thread; the clip then stays alive even if it is replaced or the library cleared.
class ClipLibrary {
public:
    static ClipLibrary& instance();

    // Replaces a clip of the same name.
    void add(std::shared_ptr<const AudioClip> clip);
    // A clip made the first time find() asks for it, so a run that plays nothing makes
    // nothing; its length is known up front. Replaces a clip of the same name.
    // `make` gives the samples and level; the name and rate are the ones given here.
    void addDeferred(std::string name, int sampleRate, size_t sampleCount,
                     std::function<AudioClip()> make);
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    // Starts making the deferred clips on a worker thread, in the order they were added, so that a
    // game with speakers has them ready by the time it plays them; find() waits for one not yet
    // done.
    void makeInBackground();
    // Length in seconds without making a deferred clip; none for an unknown name.
    std::optional<float> seconds(std::string_view name) const;
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    void clear() { clips_.clear(); }

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;  // made, or added made
        std::function<AudioClip()> make;        // until then
        std::shared_future<AudioClip> made;     // being made on the worker
        int sampleRate = 0;
        size_t sampleCount = 0;
        uint64_t order = 0;  // when it was added
    };
    uint64_t added_ = 0;
    mutable std::map<std::string, Entry, std::less<>> clips_;
};

// 16-bit PCM mono RIFF/WAVE, for listening to a clip outside the game. False on any I/O error.
bool writeWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace cs
