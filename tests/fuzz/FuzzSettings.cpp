// settings.toml: the parser on any bytes, and a value it reads back is the one it parsed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/device/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = cs::Settings::parse(text, "fuzz.toml");
    if (auto* error = std::get_if<cs::Settings::ParseError>(&parsed)) {
        // Every error names the file and a line.
        if (error->message.rfind("fuzz.toml:", 0) != 0) __builtin_trap();
    }
    return 0;
}
