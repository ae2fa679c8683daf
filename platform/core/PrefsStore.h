#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cs {

// One stored value; the alternative is the kind it was written with.
using PrefValue = std::variant<int32_t, float, std::string>;

// Persistent key-value store of 32-bit integers, floats and strings. A read of a key that is
// absent gives the default; so does a key that is damaged (holds another kind, or a value that
// could not be read back), and that is said once per key in the log.
//
// Reads see a set at once. A store on disk keeps the sets of one frame together: commit() writes
// everything set since the last commit as one unit, so a kill loses at most the last unit and
// never half of it.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual std::optional<PrefValue> get(std::string_view key) const = 0;
    virtual void set(std::string_view key, const PrefValue& value) = 0;
    // Whether the key was ever written, a damaged value included.
    virtual bool holds(std::string_view key) const { return get(key).has_value(); }
    // Makes everything set since the last commit durable together; nothing to do in memory.
    virtual void commit() {}
    // Every readable key and its value, in key order (a match recording starts from them).
    virtual std::vector<std::pair<std::string, PrefValue>> entries() const = 0;
    // False while what is set cannot reach the disk (a read-only, full, locked or newer file);
    // the game tells the player so. Values are still read back either way.
    virtual bool savesProgress() const { return true; }

    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int32_t value) { set(key, PrefValue{value}); }
    void setFloat(std::string_view key, float value) { set(key, PrefValue{value}); }
    void setString(std::string_view key, std::string_view value) {
        set(key, PrefValue{std::string(value)});
    }

protected:
    // Logs one error line for a damaged key, the first time only: a value read every frame must
    // not flood the log.
    void reportDamaged(std::string_view key, std::string_view what) const;

private:
    template <class T>
    const T* typed(std::string_view key, const std::optional<PrefValue>& value,
                   const char* kindName, const std::function<std::string()>& fallback) const;

    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace cs
