// Console-script lines: the lexer and the component-word forms, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ScriptLexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const auto lexed = cs::console::lexLine(text.substr(0, end));
        for (const auto& word : lexed.words) {
            if (auto form = cs::console::splitComponentWord(word.text)) {
                // The parts lie inside the word.
                if (form->type.empty() || form->type.size() > word.text.size()) __builtin_trap();
            }
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
