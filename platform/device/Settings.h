#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace cs {

// Per-build settings from a TOML file: tables of keys with string, integer, float or boolean
// values, read once at start-up (toml++). Every key the game reads has a default, so a missing
// file or key is fine; a malformed file, or a value of the wrong kind or range for its key
// (SettingRules.cpp), is an error naming the file, line and key.
class Settings {
public:
    using Value = std::variant<std::string, int64_t, double, bool>;

    struct ParseError {
        std::string message;  // "FILE:LINE: key 'K': what is wrong"
    };

    // Parses TOML text; `origin` names the file in error messages.
    static std::variant<Settings, ParseError> parse(std::string_view text,
                                                    const std::string& origin);
    // Reads a file; a missing file gives empty settings.
    static std::variant<Settings, ParseError> load(const std::filesystem::path& file);
    // The settings file of this build: settings.toml beside the executable, else in
    // `installedDir`; empty when neither exists. Never the current folder, which a game started
    // through PATH does not own.
    static std::filesystem::path locate(const std::filesystem::path& executable,
                                        const std::filesystem::path& installedDir);
    // The running executable, symbolic links resolved (/proc/self/exe); empty if unknown.
    static std::filesystem::path executablePath();

    // Keys are "table.key" (or "key" at the top).
    std::string getString(std::string_view key, std::string_view fallback) const;
    int64_t getInt(std::string_view key, int64_t fallback) const;
    double getFloat(std::string_view key, double fallback) const;
    bool getBool(std::string_view key, bool fallback) const;
    bool has(std::string_view key) const { return values_.count(std::string(key)) > 0; }

    // The settings of this build, installed by the app at start-up; empty until then.
    static const Settings& current();
    static void install(Settings settings);

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace cs
