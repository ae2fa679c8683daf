#include "platform/device/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/device/SettingRules.h"

// Header-only, without exceptions: errors come back as a parse result.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace cs {
namespace {

// Returns a view into the same text, so nothing is copied. A carriage return is dropped only at
// the end, which lets files with CRLF line ends parse.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The key written on a line of the file, under the table header above it (what stands
// before `=`, else the whole line), to name in a syntax error.
std::string keyOnLine(std::string_view text, uint32_t line) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string table;
    size_t pos = 0;
    for (uint32_t n = 1; pos <= text.size(); ++n) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view l = trim(text.substr(pos, end - pos));
        if (n == line) {
            const size_t eq = l.find('=');
            if (eq == std::string_view::npos || l.substr(0, 1) == "[") return std::string(l);
            const std::string key(trim(l.substr(0, eq)));
            return table.empty() ? key : table + "." + key;
        }
        if (l.substr(0, 1) == "[") {
            const std::string_view name = l.substr(0, l.find(']'));
            const size_t from = name.find_first_not_of('[');
            table = from == std::string_view::npos ? "" : std::string(trim(name.substr(from)));
        }
        pos = end + 1;
    }
    return "";
}

// The line of the first byte above ASCII outside strings and comments, which TOML never
// allows there; 0 when there is none. The file is turned down before toml++ sees such a byte:
// the whitespace test of toml++ 3.3.0 is undefined for some of them, and it runs on every
// character of a bare value and of the space a line-ending backslash trims.
uint32_t strayNonAscii(std::string_view t) {
    enum class In { Code, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Code;
    uint32_t line = 1;
    bool bare = false;   // inside a bare key or value
    bool value = false;  // past a key's `=`: a dot belongs to a number, not a key
    std::string nest;    // the arrays and inline tables open round this point
    auto at = [&](size_t i, std::string_view s) { return t.substr(i, s.size()) == s; };
    auto high = [&](size_t i) { return static_cast<unsigned char>(t[i]) >= 0x80; };
    for (size_t i = t.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\n') {
            ++line;
            // An array may run over lines; anything else ends with its line.
            if (in != In::MultiBasic && in != In::MultiLiteral)
                in = In::Code, bare = false, value = value && !nest.empty();
            continue;
        }
        switch (in) {
            case In::Code: {
                if (high(i)) return line;
                // A quote opens a string where a key or a value starts; inside a bare word
                // (`0x"`, `1e[`, `7{'`) it is one more character of the word, up to the space,
                // comma or closing bracket that ends the word.
                if (c == '#')
                    in = In::Comment;
                else if (c == '"' && !bare)
                    in = at(i, "\"\"\"") ? (i += 2, In::MultiBasic) : In::Basic;
                else if (c == '\'' && !bare)
                    in = at(i, "'''") ? (i += 2, In::MultiLiteral) : In::Literal;
                else if (c == '=' && !value)
                    value = true, bare = false;
                else if ((c == '[' || c == '{') && !bare) {
                    // An array or inline table as a value; `[` before any `=` is a header.
                    if (value) nest.push_back(c);
                    if (c == '{') value = false;
                } else if (c == ',' || c == ']' || c == '}') {
                    // An inline table's comma starts its next key.
                    if (!nest.empty() && c != ',' && nest.back() == (c == ']' ? '[' : '{'))
                        nest.pop_back(), value = true;
                    else if (c == ',' && !nest.empty() && nest.back() == '{')
                        value = false;
                    bare = false;
                } else if (c == ' ' || c == '\t' || c == '\r' || (c == '.' && !value))
                    bare = false;
                else
                    bare = true;
                break;
            }
            case In::Comment:
                break;
            case In::Basic:
            case In::MultiBasic:
                if (c == '\\' && in == In::MultiBasic) {
                    // A line-ending backslash trims the space and lines after it.
                    size_t j = i + 1;
                    while (j < t.size() && (t[j] == ' ' || t[j] == '\t' || t[j] == '\r')) ++j;
                    if (j < t.size() && t[j] == '\n') {
                        while (j < t.size() &&
                               std::string_view(" \t\r\n").find(t[j]) != std::string_view::npos)
                            line += t[j++] == '\n';
                        if (j < t.size() && high(j)) return line;
                        i = j - 1;
                    } else if (j < t.size()) {
                        if (high(j)) return line;  // never an escape, and tested as space
                        i = j;
                    }
                } else if (c == '\\' && i + 1 < t.size() && t[i + 1] != '\n') {
                    if (high(++i)) return line;
                } else if (in == In::Basic && c == '"') {
                    in = In::Code, bare = true;
                } else if (in == In::MultiBasic && at(i, "\"\"\"")) {
                    i += 2;
                    while (i + 1 < t.size() && t[i + 1] == '"') ++i;  // quotes just before the end
                    in = In::Code, bare = true;
                }
                break;
            case In::Literal:
                if (c == '\'') in = In::Code, bare = true;
                break;
            case In::MultiLiteral:
                if (at(i, "'''")) {
                    i += 2;
                    while (i + 1 < t.size() && t[i + 1] == '\'') ++i;
                    in = In::Code, bare = true;
                }
                break;
        }
    }
    return 0;
}

std::string describe(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return "\"" + std::string(node.as_string()->get()) + "\"";
        case toml::node_type::integer:
            return std::to_string(node.as_integer()->get());
        case toml::node_type::floating_point: {
            const double d = node.as_floating_point()->get();
            if (std::isnan(d)) return "nan";
            if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
            std::ostringstream out;
            out << d;
            return out.str();
        }
        case toml::node_type::boolean:
            return node.as_boolean()->get() ? "true" : "false";
        default:
            return "a table";
    }
}

std::string range(const SettingRule& rule) {
    auto number = [](double d) {
        std::ostringstream out;
        out << d;
        return out.str();
    };
    if (std::isinf(rule.min) && std::isinf(rule.max)) return "a number";
    if (std::isinf(rule.max)) return "a number of at least " + number(rule.min);
    if (std::isinf(rule.min)) return "a number of at most " + number(rule.max);
    return "a number from " + number(rule.min) + " to " + number(rule.max);
}

// Whether `v` is one of the space-separated `words`.
bool oneOf(std::string_view words, std::string_view v) {
    while (!words.empty()) {
        const size_t space = words.find(' ');
        if (words.substr(0, space) == v) return true;
        words = space == std::string_view::npos ? "" : words.substr(space + 1);
    }
    return false;
}

// What is wrong with a value under its rule; empty when nothing is.
std::string check(const SettingRule& rule, const toml::node& node) {
    switch (rule.kind) {
        case SettingRule::Kind::String: {
            if (!node.is_string()) return "expected a string, found " + describe(node);
            if (rule.words.empty() || oneOf(rule.words, node.as_string()->get())) return "";
            return "expected one of " + std::string(rule.words) + ", found " + describe(node);
        }
        case SettingRule::Kind::Number: {
            // A number's words are the few strings it may also be ("auto").
            if (node.is_string() && !rule.words.empty()) {
                if (oneOf(rule.words, node.as_string()->get())) return "";
                return "expected " + range(rule) + " or one of " + std::string(rule.words) +
                       ", found " + describe(node);
            }
            const double v = node.is_integer()          ? double(node.as_integer()->get())
                             : node.is_floating_point() ? node.as_floating_point()->get()
                                                        : NAN;
            if (!node.is_number() || !std::isfinite(v) || v < rule.min || v > rule.max)
                return "expected " + range(rule) + ", found " + describe(node);
            return "";
        }
        case SettingRule::Kind::Bool:
            return node.is_boolean() ? "" : "expected true or false, found " + describe(node);
    }
    return "";
}

}  // namespace

std::variant<Settings, Settings::ParseError> Settings::parse(std::string_view text,
                                                             const std::string& origin) {
    auto error = [&](uint32_t line, const std::string& key, const std::string& what) {
        return ParseError{origin + ":" + std::to_string(line) + ": key '" + key + "': " + what};
    };
    if (const uint32_t line = strayNonAscii(text))
        return error(line, keyOnLine(text, line),
                     "a character that is not allowed outside a string or comment");
    toml::parse_result parsed = toml::parse(text, origin);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        const uint32_t line = std::max<uint32_t>(e.source().begin.line, 1);
        return error(line, keyOnLine(text, line), std::string(e.description()));
    }
    Settings s;
    // The first wrong value in the file, whatever order the tables keep their keys in.
    std::optional<ParseError> bad;
    uint32_t badLine = 0;
    auto fail = [&](uint32_t line, const std::string& key, const std::string& what) {
        if (bad && badLine <= line) return;
        bad = error(line, key, what);
        badLine = line;
    };
    // Tables, inline ones too, flatten to "table.key"; what is left must be a plain value.
    std::function<void(const toml::table&, const std::string&)> walk =
        [&](const toml::table& table, const std::string& prefix) {
            for (auto&& [k, node] : table) {
                const std::string key = prefix + std::string(k.str());
                const uint32_t line = std::max<uint32_t>(node.source().begin.line, 1);
                const SettingRule* rule = findSettingRule(key);
                if (const toml::table* inner = node.as_table()) {
                    if (rule)
                        fail(line, key, check(*rule, node));
                    else
                        walk(*inner, key + ".");
                    continue;
                }
                if (node.is_array()) {
                    fail(line, key, "arrays are not supported here");
                    continue;
                }
                if (node.is_date() || node.is_time() || node.is_date_time()) {
                    fail(line, key, "dates and times are not supported here");
                    continue;
                }
                if (rule) {
                    if (std::string why = check(*rule, node); !why.empty()) {
                        fail(line, key, why);
                        continue;
                    }
                }
                if (auto v = node.value_exact<std::string>())
                    s.values_[key] = *v;
                else if (auto i = node.value_exact<int64_t>())
                    s.values_[key] = *i;
                else if (auto d = node.value_exact<double>())
                    s.values_[key] = *d;
                else if (auto b = node.value_exact<bool>())
                    s.values_[key] = *b;
            }
        };
    walk(parsed.table(), "");
    if (bad) return *bad;
    return s;
}

// A file that cannot be opened gives empty settings, not an error, so lookups return their
// fallbacks.
std::variant<Settings, Settings::ParseError> Settings::load(const std::filesystem::path& file) {
    std::ifstream f(file);
    if (!f) return Settings{};
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), file.string());
}

// The executable's directory wins over the installed one. Empty and relative directories are
// skipped, so the result does not depend on the working directory. An empty path means no file was
// found, and load() turns that into empty settings.
std::filesystem::path Settings::locate(const std::filesystem::path& executable,
                                       const std::filesystem::path& installedDir) {
    std::error_code ec;
    for (const auto& dir : {executable.parent_path(), installedDir}) {
        if (dir.empty() || !dir.is_absolute()) continue;
        const auto file = dir / "settings.toml";
        // The error_code form does not throw; a directory that cannot be examined counts as having
        // no file.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

// Linux keeps this link to the running program. On failure the path is empty, and so is its
// parent, which locate() skips.
std::filesystem::path Settings::executablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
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
// Overwrites the single slot in place: references from current() stay valid and see the new
// values. No lock is taken, so it must not overlap with reads on other threads.
void Settings::install(Settings settings) {
    installed() = std::move(settings);
}

// A value of another kind gives the fallback, just as an absent key does, with no report; the
// other getters follow the same rule.
std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

// Floats are not converted: a key set to 5.0 gives the fallback.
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
        // Whole numbers are stored as integers, so `volume = 1` must be accepted here and reads as
        // 1.0.
        if (auto* i = std::get_if<int64_t>(&it->second)) return static_cast<double>(*i);
    }
    return fallback;
}

// Only true and false count; a stored 1 or "true" gives the fallback.
bool Settings::getBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<bool>(&it->second)) return *v;
    return fallback;
}

}  // namespace cs
