/*
 * Turns engine values into the text a console prints, and parses words back into numbers and
 * booleans. Formatting is layered: formatField picks a case from the field's type and hands over
 * to the smaller formatters, so a float looks the same alone, in a vector or in a list. References
 * go through objectOf first, which filters out dead targets. The parsers report bad input as an
 * empty optional, and nothing here keeps state between calls.
 */
#include "app/ValueFormat.h"

#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

namespace cs::console {

std::string formatFloat(float f) {
    if (f == 0.0f) f = 0.0f;  // folds -0
    // Gives every NaN one spelling, whatever its sign bit; infinities go on to to_chars.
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
        // Plain char may be signed, so without the cast bytes from 0x80 up could compare below
        // 0x20 and UTF-8 text would be escaped.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out.push_back(c);
            continue;
        }
        constexpr char kHex[] = "0123456789abcdef";
        // High digit first: a newline, 0x0a, splits into 0 and 10 and comes out as \x0a.
        out += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    }
    return out;
}

std::string describeObject(const GameObject& object) {
    std::string s = object.path() + " active=" + (object.activeInHierarchy() ? "true" : "false") +
                    " position=" + formatVec(object.transform().position()) +
                    " up=" + formatVec(object.transform().rotation() * Vec3::up());
    if (auto label = object.getComponent<TextLabel>()) s += " text=" + quote(label->text);
    return s;
}

// The result is a borrowed pointer, good only while the object lives. An object that is neither a
// GameObject nor a Component also gives null.
GameObject* objectOf(const std::shared_ptr<Object>& o) {
    if (!o || !o->alive()) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o.get())) return g;
    if (auto* c = dynamic_cast<Component*>(o.get())) return &c->gameObject();
    return nullptr;
}

std::string formatField(FieldRef field) {
    // The count comes first, so {3, 5} gives "[2] 3, 5" and an empty list just "[0]".
    auto list = [](const auto& v, auto fmt) {
        std::string s = "[" + std::to_string(v.size()) + "]";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : " ") + fmt(v[i]);
        return s;
    };
    auto path = [](const std::shared_ptr<Object>& o) {
        GameObject* g = objectOf(o);
        return g ? g->path() : std::string("none");
    };
    return std::visit(
        [&](auto* p) -> std::string {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, int32_t>)
                return std::to_string(*p);
            else if constexpr (std::is_same_v<T, float>)
                return formatFloat(*p);
            else if constexpr (std::is_same_v<T, bool>)
                return *p ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return quote(*p);
            else if constexpr (std::is_same_v<T, Vec3>)
                return formatVec(*p);
            else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
                return list(*p, [](int32_t x) { return std::to_string(x); });
            else if constexpr (std::is_same_v<T, std::vector<float>>)
                return list(*p, [](float x) { return formatFloat(x); });
            else if constexpr (std::is_same_v<T, std::vector<std::string>>)
                return list(*p, [](const std::string& x) { return quote(x); });
            else if constexpr (std::is_same_v<T, RefSlot>) {
                // A single reference is described in full, while references in a list show only
                // their paths.
                GameObject* g = objectOf(p->get());
                return g ? describeObject(*g) : "none";
            } else {
                // Every type not named above lands here and must offer size() and get(i). The
                // targets are gathered into a vector because `list` indexes with [].
                std::vector<std::shared_ptr<Object>> targets;
                for (size_t i = 0; i < p->size(); ++i) targets.push_back(p->get(i));
                return list(targets, path);
            }
        },
        field);
}

std::optional<int32_t> parseInt(std::string_view s) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused, as is 2147483648, which
    // overflows. from_chars also takes no leading space or plus sign.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view s) {
    float v = 0;
    // Exponents are accepted, as in "1e3", and so are "inf" and "nan".
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Matches exactly, so "True" and "1" are refused.
std::optional<bool> parseBool(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

}  // namespace cs::console
