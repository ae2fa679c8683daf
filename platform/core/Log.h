#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

enum class LogLevel { Normal, Error };

// Which part of the game wrote a line, so tests and sinks can pick lines without reading them.
enum class Subsystem {
    Core,
    Physics,
    Nav,
    Render,
    Audio,
    Input,
    Store,
    Sdk,
    Ui,
    Game,
    Ads,
    Content,
    Device,
    // What happens in play from frame to frame (contacts, detectors, goals): many lines that move
    // with any change of tuning, so console transcripts leave them out unless asked.
    Play
};

// The platform log: plain lines at normal or error level, each tagged with its subsystem, sent to
// one sink. The tag is for filtering; the default sink and the console print the text only.
namespace log {

using Sink = std::function<void(LogLevel, Subsystem, std::string_view)>;

void info(Subsystem from, std::string_view text);
void error(Subsystem from, std::string_view text);
// Replaces the sink and returns the previous one; an empty sink restores the default (stderr).
Sink setSink(Sink sink);
// Lower-case name of a subsystem ("physics"), for messages about lines.
std::string_view name(Subsystem subsystem);
// Every subsystem, in declaration order.
const std::vector<Subsystem>& subsystems();

}  // namespace log

// Collects every log line while it lives, for tests; restores the previous sink after.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        Subsystem subsystem;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // The lines one subsystem wrote, in order.
    std::vector<Line> from(Subsystem subsystem) const;
    // How many lines of this level one subsystem wrote.
    int count(Subsystem subsystem, LogLevel level) const;
    bool contains(std::string_view text, LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    log::Sink previous_;
};

}  // namespace cs
