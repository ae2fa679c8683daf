#include "platform/device/Settings.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace cs {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool validKey(std::string_view k) {
    if (k.empty()) return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return k.front() != '.' && k.back() != '.';
}

// Drops a trailing comment that is outside a string.
std::string_view stripComment(std::string_view s) {
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' && (i == 0 || s[i - 1] != '\\')) inString = !inString;
        if (s[i] == '#' && !inString) return s.substr(0, i);
    }
    return s;
}

std::optional<Settings::Value> parseValue(std::string_view v, std::string& why) {
    if (v.empty()) {
        why = "no value";
        return std::nullopt;
    }
    if (v.front() == '"') {
        if (v.size() < 2 || v.back() != '"') {
            why = "unclosed string";
            return std::nullopt;
        }
        std::string out;
        for (size_t i = 1; i + 1 < v.size(); ++i) {
            char c = v[i];
            if (c == '\\') {
                if (i + 2 >= v.size()) {
                    why = "bad escape";
                    return std::nullopt;
                }
                char n = v[++i];
                if (n == 'n')
                    out.push_back('\n');
                else if (n == 't')
                    out.push_back('\t');
                else if (n == '"' || n == '\\')
                    out.push_back(n);
                else {
                    why = "bad escape";
                    return std::nullopt;
                }
            } else if (c == '"') {
                why = "text after the string";
                return std::nullopt;
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
    if (v == "true") return true;
    if (v == "false") return false;
    int64_t i = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec == std::errc() && p == v.data() + v.size()) return i;
    double d = 0;
    auto [q, ec2] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec2 == std::errc() && q == v.data() + v.size()) return d;
    why = "not a string, number or boolean";
    return std::nullopt;
}

}  // namespace

std::variant<Settings, Settings::ParseError> Settings::parse(std::string_view text,
                                                             const std::string& origin) {
    Settings s;
    std::string table;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(stripComment(text.substr(pos, end - pos)));
        pos = end + 1;
        lineNo++;
        auto error = [&](const std::string& key, const std::string& what) {
            return ParseError{origin + ":" + std::to_string(lineNo) + ": key '" + key +
                              "': " + what};
        };
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') return error(std::string(line), "unclosed table header");
            std::string_view name = trim(line.substr(1, line.size() - 2));
            if (!validKey(name)) return error(std::string(name), "bad table name");
            table = std::string(name);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return error(std::string(line), "expected key = value");
        std::string_view key = trim(line.substr(0, eq));
        if (!validKey(key)) return error(std::string(key), "bad key");
        std::string full = table.empty() ? std::string(key) : table + "." + std::string(key);
        std::string why;
        auto value = parseValue(trim(line.substr(eq + 1)), why);
        if (!value) return error(full, why);
        if (s.values_.count(full)) return error(full, "defined twice");
        s.values_[full] = *value;
        if (end == text.size()) break;
    }
    return s;
}

std::variant<Settings, Settings::ParseError> Settings::load(const std::filesystem::path& file) {
    std::ifstream f(file);
    if (!f) return Settings{};
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), file.string());
}

namespace {
Settings& installed() {
    static Settings s;
    return s;
}
}  // namespace

const Settings& Settings::current() {
    return installed();
}
void Settings::install(Settings settings) {
    installed() = std::move(settings);
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

int64_t Settings::getInt(std::string_view key, int64_t fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<int64_t>(&it->second)) return *v;
    return fallback;
}

double Settings::getFloat(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (auto* v = std::get_if<double>(&it->second)) return *v;
        if (auto* i = std::get_if<int64_t>(&it->second)) return static_cast<double>(*i);
    }
    return fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<bool>(&it->second)) return *v;
    return fallback;
}

}  // namespace cs
