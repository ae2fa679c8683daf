#include "platform/core/Log.h"

#include <cstdio>

namespace cs {
namespace {

void defaultSink(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}

log::Sink& sink() {
    static log::Sink s = defaultSink;
    return s;
}

}  // namespace

namespace log {

void info(std::string_view text) {
    sink()(LogLevel::Normal, text);
}
void error(std::string_view text) {
    sink()(LogLevel::Error, text);
}

Sink setSink(Sink next) {
    Sink previous = std::move(sink());
    sink() = next ? std::move(next) : Sink(defaultSink);
    return previous;
}

}  // namespace log

LogCapture::LogCapture() {
    previous_ = log::setSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    log::setSink(std::move(previous_));
}

bool LogCapture::contains(std::string_view text, LogLevel level) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

}  // namespace cs
