/*
 * Adds typed reads on top of the store's untyped get(). A value of the requested type is returned;
 * otherwise the caller gets its fallback. An absent key is silent, while a value of another type,
 * or a key that holds() reports but get() cannot deliver, is logged as an error.
 */
#include "platform/core/PrefsStore.h"

#include "platform/core/Log.h"

namespace cs {
namespace {

const char* kindName(const PrefValue& value) {
    if (std::holds_alternative<int32_t>(value)) return "an integer";
    if (std::holds_alternative<float>(value)) return "a float";
    return "a string";
}

std::string quotedKey(std::string_view key) {
    return "'" + std::string(key) + "'";
}

}  // namespace

void PrefsStore::reportDamaged(std::string_view key, std::string_view what) const {
    // One report per key, whatever the problem, so a setting read every frame does not flood the
    // log.
    if (reported_.count(key)) return;
    reported_.emplace(key);
    log::error(Subsystem::Store, "prefs: " + quotedKey(key) + " " + std::string(what));
}

template <class T>
const T* PrefsStore::typed(std::string_view key, const std::optional<PrefValue>& value,
                           const char* wanted, const std::function<std::string()>& fallback) const {
    if (value) {
        // The pointer refers into the caller's optional, so each getter keeps that in a local
        // until it has copied the result. Types are not converted: an integer 3 read through
        // getFloat() yields the fallback.
        if (const T* v = std::get_if<T>(&*value)) return v;
        reportDamaged(key, "holds " + std::string(kindName(*value)) + " where " + wanted +
                               " belongs; using " + fallback());
    } else if (holds(key)) {
        reportDamaged(key, "cannot be read back; using " + fallback());
    }
    return nullptr;
}

int32_t PrefsStore::getInt(std::string_view key, int32_t fallback) const {
    auto v = get(key);
    const auto* i = typed<int32_t>(key, v, "an integer", [&] { return std::to_string(fallback); });
    return i ? *i : fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    auto v = get(key);
    const auto* f = typed<float>(key, v, "a float", [&] { return std::to_string(fallback); });
    return f ? *f : fallback;
}

std::string PrefsStore::getString(std::string_view key, std::string_view fallback) const {
    auto v = get(key);
    const auto* s =
        typed<std::string>(key, v, "a string", [&] { return "\"" + std::string(fallback) + "\""; });
    return s ? *s : std::string(fallback);
}

}  // namespace cs
