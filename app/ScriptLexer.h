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

// The parts of a `TYPE`, `TYPE[i]`, `TYPE[i].MEMBER` or `TYPE.MEMBER` word, TYPE and MEMBER
// identifiers and i decimal digits; nothing for a word of another form. Read in one pass
// however long the word.
struct ComponentForm {
    std::string_view type;
    std::optional<std::string_view> index;
    std::string_view member;  // empty when there is none
};
std::optional<ComponentForm> splitComponentWord(std::string_view word);

}  // namespace cs::console
