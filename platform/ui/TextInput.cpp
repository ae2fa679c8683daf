/*
 * Edits a field stored as UTF-8 bytes but limited in characters: setText and insert cut at a
 * character's first byte and backspace erases back to one, so multi-byte characters stay whole.
 */
#include "platform/ui/TextInput.h"

namespace cs {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t countChars(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) n++;
    return n;
}

// Byte length of the first `limit` UTF-8 characters of `s`.
size_t prefixBytes(std::string_view s, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            // Stops at the first byte of the character after the limit: for "aéb" and limit 2, i
            // is 3, past both bytes of é.
            if (chars == limit) return i;
            chars++;
        }
    }
    return s.size();
}

}  // namespace

std::string_view firstCharacters(std::string_view text, size_t count) {
    return text.substr(0, prefixBytes(text, count));
}

void TextInput::fields(FieldVisitor& v) {
    v("text", text_);
    v("characterLimit", characterLimit);
    v("placeholder", placeholder);
}

void TextInput::setText(std::string_view text) {
    text_.assign(
        text.substr(0, characterLimit > 0 ? prefixBytes(text, characterLimit) : text.size()));
}

void TextInput::insert(std::string_view typed) {
    if (characterLimit > 0) {
        size_t have = countChars(text_);
        // The limit can be lowered after text was set; returning here also keeps the unsigned
        // subtraction below from wrapping.
        if (have >= static_cast<size_t>(characterLimit)) return;
        typed = typed.substr(0, prefixBytes(typed, characterLimit - have));
    }
    text_.append(typed);
}

void TextInput::backspace() {
    if (text_.empty()) return;
    size_t i = text_.size() - 1;
    while (i > 0 && isContinuation(static_cast<unsigned char>(text_[i]))) i--;
    text_.erase(i);
}

}  // namespace cs
