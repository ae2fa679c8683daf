/*
 * Clips are registered either finished or as a recipe with a promised length, and a recipe becomes
 * a clip at the first lookup that wants its samples. That lookup runs the recipe itself, or takes
 * the result from the worker thread if the clip was queued there. Questions about length or names
 * read the entry alone and never make a clip. The worker holds its own copies of the recipes and
 * hands results back through futures, so the map stays with the calling thread. The WAV writer
 * stands apart and only reads a clip.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/core/Log.h"

namespace cs {

float AudioClip::seconds() const {
    return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
}

ClipLibrary& ClipLibrary::instance() {
    static ClipLibrary library;
    return library;
}

void ClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // The name is copied out first because the move below leaves the pointer null.
    std::string name = clip->name;
    Entry e;
    e.sampleRate = clip->sampleRate;
    e.sampleCount = clip->samples.size();
    e.clip = std::move(clip);
    // The whole entry is replaced, so a recipe or a pending result under the same name goes with
    // it.
    clips_.insert_or_assign(std::move(name), std::move(e));
}

void ClipLibrary::addDeferred(std::string name, int sampleRate, size_t sampleCount,
                              std::function<AudioClip()> make) {
    if (!make) return;
    Entry e;
    e.make = std::move(make);
    e.sampleRate = sampleRate;
    e.sampleCount = sampleCount;
    // The map sorts by name, so this counter is what remembers the order of adding for the worker.
    e.order = added_++;
    clips_.insert_or_assign(std::move(name), std::move(e));
}

// Const to callers, yet it stores what it makes: the map is mutable, and later calls return the
// same shared clip.
std::shared_ptr<const AudioClip> ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.clip && e.make) {
        // A queued clip blocks here until the worker delivers it; one never queued is made on this
        // thread.
        auto clip = std::make_shared<AudioClip>(e.made.valid() ? e.made.get() : e.make());
        clip->name = it->first;
        clip->sampleRate = e.sampleRate;
        e.made = {};
        if (clip->samples.size() != e.sampleCount)
            log::error(Subsystem::Audio, "audio: clip '" + it->first + "' made " +
                                             std::to_string(clip->samples.size()) +
                                             " samples, not the " + std::to_string(e.sampleCount) +
                                             " it was registered with");
        // The real count replaces the promised one, so seconds() agrees with the samples from now
        // on: 22050 samples at 44100 Hz give 0.5 s, whatever was registered.
        e.sampleCount = clip->samples.size();
        e.clip = std::move(clip);
        e.make = nullptr;
    }
    return e.clip;
}

void ClipLibrary::makeInBackground() {
#ifdef __EMSCRIPTEN__
    // The web build has no threads: find() makes each clip the first time it is asked for.
#else
    // One worker makes them one after another; find() waits only for the clip it wants.
    struct Task {
        uint64_t order;
        std::promise<AudioClip> done;
        std::function<AudioClip()> make;
    };
    std::vector<Task> work;
    for (auto& [name, e] : clips_) {
        // Skips clips already made or already queued, so a second call picks up only those added
        // since.
        if (e.clip || !e.make || e.made.valid()) continue;
        // The recipe is copied, since find() clears the entry's own once the clip is made.
        Task t{e.order, {}, e.make};
        e.made = t.done.get_future().share();
        work.push_back(std::move(t));
    }
    if (work.empty()) return;
    std::sort(work.begin(), work.end(),
              [](const Task& a, const Task& b) { return a.order < b.order; });
    std::thread([work = std::move(work)]() mutable {
        for (Task& t : work) t.done.set_value(t.make());
    }).detach();
#endif
}

// An unknown name gives none, while a known clip with no valid rate gives 0.
std::optional<float> ClipLibrary::seconds(std::string_view name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) return std::nullopt;
    const Entry& e = it->second;
    return e.sampleRate > 0 ? float(e.sampleCount) / float(e.sampleRate) : 0.0f;
}

bool ClipLibrary::has(std::string_view name) const {
    return clips_.find(name) != clips_.end();
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& entry : clips_) out.push_back(entry.first);
    return out;
}

namespace {
// RIFF is little-endian whatever the host is.
void put16(std::vector<char>& out, uint32_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}
// Low half first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
void put32(std::vector<char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void tag(std::vector<char>& out, const char (&fourcc)[5]) {
    out.insert(out.end(), fourcc, fourcc + 4);
}
}  // namespace

bool writeWav(const AudioClip& clip, const std::filesystem::path& path) {
    if (clip.sampleRate <= 0) return false;
    const auto dataBytes = uint32_t(clip.samples.size() * 2);
    const auto rate = uint32_t(clip.sampleRate);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    tag(bytes, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36 plus the data. One second at
    // 44100 Hz has 88200 data bytes and a size of 88236.
    put32(bytes, 36 + dataBytes);
    tag(bytes, "WAVE");
    tag(bytes, "fmt ");
    put32(bytes, 16);        // fmt chunk size
    put16(bytes, 1);         // PCM
    put16(bytes, 1);         // mono
    put32(bytes, rate);      // sample rate
    put32(bytes, rate * 2);  // byte rate
    put16(bytes, 2);         // block align
    put16(bytes, 16);        // bits per sample
    tag(bytes, "data");
    put32(bytes, dataBytes);
    for (int16_t s : clip.samples) put16(bytes, uint16_t(s));

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing forces buffered bytes out so that a late write error shows; a file that failed to
    // open also ends up false here.
    return bool(out.flush());
}

}  // namespace cs
