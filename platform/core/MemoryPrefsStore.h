#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/PrefsStore.h"

namespace cs {

// Keeps values in memory for as long as it lives: for tests, and the engine's store when it is
// given none.
class MemoryPrefsStore : public PrefsStore {
public:
    std::optional<PrefValue> get(std::string_view key) const override;
    void set(std::string_view key, const PrefValue& value) override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace cs
