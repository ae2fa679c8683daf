#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/Random.h"

namespace cs {

// Where a recorded scene starts: everything a fresh engine needs besides the inputs to play the
// same frames again (the same binary assumed).
struct RecordingStart {
    uint64_t seed = 1;  // the run's seed, for the record
    int fps = 60;
    int scene = 0;
    bool focused = true;
    bool network = false;  // what the game was told of the network
    Random::State random{};
    EngineClock clock;
    std::vector<std::pair<std::string, PrefValue>> prefs;  // the saved keys, in key order
};

// Something a frame's sampling did not leave in the axes and keys.
struct RecordedEvent {
    enum class Kind : uint8_t {
        PressBeforeFrame = 1,
        PressInFrame = 2,
        Focus = 3,
        Network = 4,
        Suspended = 5
    };
    Kind kind = Kind::PressBeforeFrame;
    std::string button;       // path of the pressed button's object
    uint32_t occurrence = 0;  // which live button with that path, in creation order
    bool focused = false;     // Focus, Network, Suspended: the new state
    bool operator==(const RecordedEvent&) const = default;
};

// One frame as the game read it: its real time and time scale, every axis and key after the
// overrides, and the presses and focus changes that came with it.
struct RecordedFrame {
    double realDt = 0;
    // The time scale the frame ran at. A replay holds the game to it: what set it may lie
    // outside the scene (the menu's coin bank ends its count-up by slowing the game).
    float timeScale = 1;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, Input::KeyFlags, std::less<>> keys;
    std::vector<RecordedEvent> events;
};

// A scene's inputs frame by frame, kept encoded as they come: unchanged values cost nothing and a
// run of idle frames a few bytes.
class InputRecording {
public:
    static constexpr uint16_t kFormatVersion = 2;

    explicit InputRecording(RecordingStart start) : start_(std::move(start)) {}

    const RecordingStart& start() const { return start_; }
    uint32_t frameCount() const { return frames_; }
    void append(const RecordedFrame& frame);

    // The whole file: header with the build's identity and a checksum, then the compressed data.
    std::vector<uint8_t> toFile(std::string_view buildIdentity) const;
    // A file read back, or nothing with `error` naming why it is refused.
    static std::optional<InputRecording> fromFile(const std::vector<uint8_t>& file,
                                                  std::string_view buildIdentity,
                                                  std::string& error);

    // Reads the frames back in order.
    class Reader {
    public:
        explicit Reader(const InputRecording& recording);
        bool done() const { return index_ >= total_; }
        uint32_t index() const { return index_; }  // frames read so far
        bool atEnd() const { return pos_ == data_.size() && idleLeft_ == 0; }
        // The next frame, its axes and keys complete. False when the data is bad (`error`
        // says where) or every frame has been read.
        bool next(RecordedFrame& frame, std::string& error);

    private:
        bool readFrame(std::string& error);
        const std::vector<uint8_t>& data_;
        size_t pos_ = 0;
        uint32_t total_ = 0, index_ = 0, idleLeft_ = 0;
        uint32_t tailIdle_ = 0;  // idle frames at the end not yet in the data
        std::vector<std::string> names_;
        std::map<uint32_t, uint32_t> axisBits_;  // name -> last value's bits
        RecordedFrame current_;
        int64_t micros_ = 0;
    };

private:
    void writeName(const std::string& name);
    void flushIdle(std::vector<uint8_t>& out) const;

    RecordingStart start_;
    std::vector<uint8_t> data_;  // encoded frames, without the idle run still open
    uint32_t frames_ = 0;
    uint32_t idle_ = 0;  // idle frames since the last encoded one
    std::map<std::string, uint32_t, std::less<>> names_;
    std::map<uint32_t, uint32_t> axisBits_;
    std::map<uint32_t, Input::KeyFlags> keys_;
    double lastDt_ = -1;
    float lastScale_ = 1;
    int64_t lastMicros_ = 0;
};

}  // namespace cs
