#include "platform/audio/AudioClip.h"

#include <fstream>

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
    std::string name = clip->name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

std::shared_ptr<const AudioClip> ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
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
    return bool(out.flush());
}

}  // namespace cs
