#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cs {

// One stored value; the alternative is the kind it was written with.
using PrefValue = std::variant<int32_t, float, std::string>;

// Persistent key-value store of 32-bit integers, floats and strings. A read of a key that is
// absent, or that holds another kind, gives the default. Every set is kept before it returns.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual std::optional<PrefValue> get(std::string_view key) const = 0;
    virtual void set(std::string_view key, const PrefValue& value) = 0;

    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int32_t value) { set(key, PrefValue{value}); }
    void setFloat(std::string_view key, float value) { set(key, PrefValue{value}); }
    void setString(std::string_view key, std::string_view value) {
        set(key, PrefValue{std::string(value)});
    }
};

}  // namespace cs
