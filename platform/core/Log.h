#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

enum class LogLevel { Normal, Error };

// The platform log: plain lines at normal or error level, sent to one sink.
namespace log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void info(std::string_view text);
void error(std::string_view text);
// Replaces the sink and returns the previous one; an empty sink restores the default (stderr).
Sink setSink(Sink sink);

}  // namespace log

// Collects every log line while it lives, for tests; restores the previous sink after.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text, LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    log::Sink previous_;
};

}  // namespace cs
