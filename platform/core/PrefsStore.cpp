#include "platform/core/PrefsStore.h"

namespace cs {

int32_t PrefsStore::getInt(std::string_view key, int32_t fallback) const {
    auto v = get(key);
    if (v)
        if (auto* i = std::get_if<int32_t>(&*v)) return *i;
    return fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    auto v = get(key);
    if (v)
        if (auto* f = std::get_if<float>(&*v)) return *f;
    return fallback;
}

std::string PrefsStore::getString(std::string_view key, std::string_view fallback) const {
    auto v = get(key);
    if (v)
        if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return std::string(fallback);
}

}  // namespace cs
