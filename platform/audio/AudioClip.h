#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    void clear() { clips_.clear(); }

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

// 16-bit PCM mono RIFF/WAVE, for listening to a clip outside the game. False on any I/O error.
bool writeWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace cs
