/*
 * Backs the store with an ordered map, so entries come out sorted by key.
 */
#include "platform/core/MemoryPrefsStore.h"

namespace cs {

std::optional<PrefValue> MemoryPrefsStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefsStore::set(std::string_view key, const PrefValue& value) {
    // Overwrites an existing value, so a key has one entry.
    values_.insert_or_assign(std::string(key), value);
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefsStore::entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace cs
