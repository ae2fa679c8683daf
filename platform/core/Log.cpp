/*
 * Passes each log line to a single replaceable sink, which writes to stderr until setSink installs
 * another. LogCapture uses that hook: it swaps in a sink that stores lines in itself, and its
 * destructor puts the earlier sink back. While a capture lives, lines reach only the capture.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace cs {
namespace {

void defaultSink(LogLevel level, Subsystem, std::string_view text) {
    // A string_view need not end in a null, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}

log::Sink& sink() {
    // Built on first use, so logging works even during static initialization.
    static log::Sink s = defaultSink;
    return s;
}

}  // namespace

namespace log {

void info(Subsystem from, std::string_view text) {
    sink()(LogLevel::Normal, from, text);
}
void error(Subsystem from, std::string_view text) {
    sink()(LogLevel::Error, from, text);
}

Sink setSink(Sink next) {
    Sink previous = std::move(sink());
    // Calling an empty std::function throws, so the default takes its place.
    sink() = next ? std::move(next) : Sink(defaultSink);
    return previous;
}

std::string_view name(Subsystem subsystem) {
    switch (subsystem) {
        case Subsystem::Core:
            return "core";
        case Subsystem::Physics:
            return "physics";
        case Subsystem::Nav:
            return "nav";
        case Subsystem::Render:
            return "render";
        case Subsystem::Audio:
            return "audio";
        case Subsystem::Input:
            return "input";
        case Subsystem::Store:
            return "store";
        case Subsystem::Sdk:
            return "sdk";
        case Subsystem::Ui:
            return "ui";
        case Subsystem::Game:
            return "game";
        case Subsystem::Ads:
            return "ads";
        case Subsystem::Content:
            return "content";
        case Subsystem::Play:
            return "play";
        case Subsystem::Device:
            return "device";
    }
    return "?";
}

const std::vector<Subsystem>& subsystems() {
    // Kept by hand: a new subsystem needs an entry here and a case in name().
    static const std::vector<Subsystem> all = {
        Subsystem::Core,   Subsystem::Physics, Subsystem::Nav,   Subsystem::Render,
        Subsystem::Audio,  Subsystem::Input,   Subsystem::Store, Subsystem::Sdk,
        Subsystem::Ui,     Subsystem::Game,    Subsystem::Ads,   Subsystem::Content,
        Subsystem::Device, Subsystem::Play};
    return all;
}

}  // namespace log

LogCapture::LogCapture() {
    // The sink holds a pointer to this capture, so the object must stay in place until its
    // destructor removes the sink.
    previous_ = log::setSink([this](LogLevel level, Subsystem from, std::string_view text) {
        lines_.push_back({level, from, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Nested captures must end in reverse order of creation, as each restores the sink it found.
    log::setSink(std::move(previous_));
}

std::vector<LogCapture::Line> LogCapture::from(Subsystem subsystem) const {
    std::vector<Line> picked;
    for (const auto& l : lines_)
        if (l.subsystem == subsystem) picked.push_back(l);
    return picked;
}

int LogCapture::count(Subsystem subsystem, LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.subsystem == subsystem && l.level == level;
    return n;
}

bool LogCapture::contains(std::string_view text, LogLevel level) const {
    // Compares whole lines: "abc" does not match a search for "ab".
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

}  // namespace cs
