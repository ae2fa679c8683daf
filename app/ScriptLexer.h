#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs::console {

struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a script line into words: spaces separate, '#' outside quotes starts a comment, a
// double-quoted word may hold spaces, \" and \\. Returns an error message for an unclosed quote
// or an unknown escape.
struct LexResult {
    std::vector<Word> words;
    std::optional<std::string> error;
};
LexResult lexLine(std::string_view line);

}  // namespace cs::console
