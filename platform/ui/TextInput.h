#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace cs {

// The first `count` UTF-8 characters of `text`.
std::string_view firstCharacters(std::string_view text, size_t count);

// An editable single-line text field with a character limit.
class TextInput : public Component {
    CS_COMPONENT(TextInput)
public:
    int32_t characterLimit = 16;  // 0: no limit
    std::string placeholder;

    void fields(FieldVisitor& v) override;

    const std::string& text() const { return text_; }
    // Replaces the text, cut to the character limit (counted in UTF-8 characters).
    void setText(std::string_view text);
    // Appends typed text, keeping to the limit.
    void insert(std::string_view typed);
    void backspace();

private:
    std::string text_;
};

}  // namespace cs
