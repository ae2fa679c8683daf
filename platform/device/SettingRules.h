#pragma once

#include <limits>
#include <span>
#include <string_view>

namespace cs {

// What one key of settings.toml must hold. A value of another kind or outside the range stops
// start-up as a syntax error does; keys without a rule are read as they are.
struct SettingRule {
    enum class Kind { String, Number, Bool };

    std::string_view key;  // "table.key"; a `*` stands for any one name ("accounts.*.privacy")
    Kind kind;
    double min = -std::numeric_limits<double>::infinity();  // numbers: finite, in [min, max]
    double max = std::numeric_limits<double>::infinity();
    std::string_view words = {};  // strings: when set, one of these space-separated words;
                                  // numbers: strings they may also be
};

// The rules of every key the game reads, one row each.
std::span<const SettingRule> settingRules();

// The rule for a key, or null.
const SettingRule* findSettingRule(std::string_view key);

}  // namespace cs
