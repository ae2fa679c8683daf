#include "app/ValueFormat.h"

#include <charconv>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

namespace cs::console {

std::string formatFloat(float f) {
    if (f == 0.0f) f = 0.0f;  // folds -0
    if (std::isnan(f)) return "nan";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string formatVec(Vec3 v) {
    return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string escapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out.push_back(c);
            continue;
        }
        constexpr char kHex[] = "0123456789abcdef";
        out += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    }
    return out;
}

std::string describeObject(const GameObject& object) {
    std::string s = object.path() + " active=" + (object.activeInHierarchy() ? "true" : "false") +
                    " position=" + formatVec(object.transform().position());
    if (auto label = object.getComponent<TextLabel>()) s += " text=" + quote(label->text);
    return s;
}

std::optional<int32_t> parseInt(std::string_view s) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

}  // namespace cs::console
