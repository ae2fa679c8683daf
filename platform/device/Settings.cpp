/*
 * Reads a subset of TOML into a flat map from dotted keys to typed values, and answers typed
 * lookups with a fallback. locate() finds the file, load() reads it, and parse() goes line by
 * line, handing what follows `=` to parseValue(), which picks the string, boolean or number
 * reader. The first error ends the parse and is returned in place of the settings. install() puts
 * one result in a process-wide slot that current() reads.
 */
#include "platform/device/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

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

// Serves table names and keys alike. Dots may stand inside but not at either end, so joining table
// and key with a dot never doubles one at the seam.
bool validKey(std::string_view k) {
    if (k.empty()) return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return k.front() != '.' && k.back() != '.';
}

// What may follow a value or a table header: spaces and a comment.
bool onlyComment(std::string_view rest) {
    rest = trim(rest);
    return rest.empty() || rest.front() == '#';
}

// Writes one code point as one to four bytes: U+20AC takes the three-byte branch and becomes E2 82
// AC. The caller has already refused surrogates and values above 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A control character other than tab, which TOML does not allow raw in a string or comment.
bool isRawControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A basic string: `v` starts after the opening quote; `rest` gets what follows the closing one.
std::optional<std::string> basicString(std::string_view v, std::string_view& rest,
                                       std::string& why) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') {
            rest = v.substr(i + 1);
            return out;
        }
        if (isRawControl(static_cast<unsigned char>(c))) {
            why = "control character in a string";
            return std::nullopt;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character leaves nothing to escape, so it ends as an unclosed
        // string.
        if (++i >= v.size()) break;
        switch (v[i]) {
            case 'b':
                out.push_back('\b');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'u':
            case 'U': {
                const size_t digits = v[i] == 'u' ? 4 : 8;
                uint32_t cp = 0;
                const char* first = v.data() + i + 1;
                // Clamped to the end of the view, so a cut-off escape cannot read past it; the
                // length check below then refuses it.
                const char* last = v.data() + std::min(v.size(), i + 1 + digits);
                auto [p, ec] = std::from_chars(first, last, cp, 16);
                // from_chars stops at the first character that is not a hex digit, so comparing
                // `p` is what demands all 4 or 8 digits. Surrogate halves are refused because they
                // have no valid UTF-8 form.
                if (ec != std::errc() || p != first + digits || cp > 0x10FFFF ||
                    (cp >= 0xD800 && cp <= 0xDFFF)) {
                    why = "bad unicode escape";
                    return std::nullopt;
                }
                appendUtf8(out, cp);
                // Leaves `i` on the last digit; the loop's own increment steps past it.
                i += digits;
                break;
            }
            default:
                why = "bad escape";
                return std::nullopt;
        }
    }
    why = "unclosed string";
    return std::nullopt;
}

// A TOML integer or float: signs, underscores between digits, 0x/0o/0b, inf and nan.
std::optional<Settings::Value> number(std::string_view v) {
    bool negative = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // Words are matched before the digit handling, which would refuse them. The sign is kept for
    // inf and dropped for nan.
    if (v == "inf") return negative ? -HUGE_VAL : HUGE_VAL;
    if (v == "nan") return std::nan("");
    // Collects the text without underscores: 1_000 becomes 1000, while 1__0 is refused because an
    // underscore's neighbour is not a digit.
    std::string digits;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '_') {
            digits.push_back(v[i]);
            continue;
        }
        // An underscore sits between two digits.
        if (i == 0 || i + 1 == v.size() || !std::isxdigit(static_cast<unsigned char>(v[i - 1])) ||
            !std::isxdigit(static_cast<unsigned char>(v[i + 1])))
            return std::nullopt;
    }
    std::string_view body = digits;
    if (body.empty()) return std::nullopt;
    int base = 10;
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
        if (negative || body.data() != digits.data() || v.front() == '+') return std::nullopt;
        // 0x1F is read as 1F in base 16, giving 31.
        base = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
        body.remove_prefix(2);
    } else if (body.size() > 1 && body[0] == '0' &&
               std::isdigit(static_cast<unsigned char>(body[1]))) {
        return std::nullopt;  // leading zeros
    }
    // One sign is already gone, and from_chars takes a minus itself; without this check --5 would
    // pass as a number.
    if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    int64_t i = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), i, base);
    // An integer must use up the whole body. For 1.5 the read stops at the dot, so it falls
    // through to the floating-point attempt.
    if (ec == std::errc() && p == body.data() + body.size()) return negative ? -i : i;
    // Prefixed numbers are integers only, so 0x1.8 is refused here.
    if (base != 10) return std::nullopt;
    double d = 0;
    auto [q, ec2] = std::from_chars(body.data(), body.data() + body.size(), d);
    // from_chars alone would also take .5, 5. and words such as infinity; a digit is required at
    // both ends to keep those out.
    if (ec2 == std::errc() && q == body.data() + body.size() &&
        std::isdigit(static_cast<unsigned char>(body.front())) &&
        std::isdigit(static_cast<unsigned char>(body.back())))
        return negative ? -d : d;
    return std::nullopt;
}

// The value after `=`, with nothing but a comment after it.
std::optional<Settings::Value> parseValue(std::string_view v, std::string& why) {
    v = trim(v);
    if (v.empty() || v.front() == '#') {
        why = "no value";
        return std::nullopt;
    }
    // Tested before the single-quote forms, which would otherwise read the first two quotes as an
    // empty string and complain about the third.
    if (v.substr(0, 3) == "\"\"\"" || v.substr(0, 3) ==
                                          "''"
                                          "'") {
        why = "multi-line strings are not supported here";
        return std::nullopt;
    }
    std::optional<Settings::Value> value;
    std::string_view rest;
    if (v.front() == '"') {
        auto text = basicString(v.substr(1), rest, why);
        if (!text) return std::nullopt;
        value = std::move(*text);
    } else if (v.front() == '\'') {
        // A literal string has no escapes, so the next single quote closes it and backslashes stay
        // as they are.
        const size_t close = v.find('\'', 1);
        if (close == std::string_view::npos) {
            why = "unclosed string";
            return std::nullopt;
        }
        const std::string_view text = v.substr(1, close - 1);
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return isRawControl(static_cast<unsigned char>(c)); })) {
            why = "control character in a string";
            return std::nullopt;
        }
        value = std::string(text);
        rest = v.substr(close + 1);
    } else if (v.front() == '[' || v.front() == '{') {
        why = "arrays and inline tables are not supported here";
        return std::nullopt;
    } else {
        // A bare value ends at the first hash. Quoted strings are handled above, so a hash inside
        // quotes stays part of the text.
        const size_t hash = v.find('#');
        const std::string_view bare = trim(v.substr(0, hash));
        rest = hash == std::string_view::npos ? std::string_view() : v.substr(hash);
        if (bare == "true")
            value = true;
        else if (bare == "false")
            value = false;
        else
            value = number(bare);
        if (!value) {
            why = "not a string, number or boolean";
            return std::nullopt;
        }
    }
    // `rest` is what the chosen branch left over: `"a" # note` passes, `"a" b` does not.
    if (!onlyComment(rest)) {
        why = "text after the value";
        return std::nullopt;
    }
    // `v` was trimmed at the top, so the carriage return of a CRLF line is not mistaken for a
    // stray control character.
    if (std::any_of(rest.begin(), rest.end(),
                    [](char c) { return isRawControl(static_cast<unsigned char>(c)); })) {
        why = "control character in a comment";
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<Settings, Settings::ParseError> Settings::parse(std::string_view text,
                                                             const std::string& origin) {
    Settings s;
    std::string table;
    int lineNo = 0;
    size_t pos = 0;
    // A UTF-8 byte order mark may open the file.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // `<=` also admits an empty text or the empty piece after a final newline; the breaks on `end`
    // stop the loop there.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        lineNo++;
        // Captures lineNo by reference and yields messages such as `settings.toml:3: key
        // 'audio.volume': defined twice`.
        auto error = [&](const std::string& key, const std::string& what) {
            return ParseError{origin + ":" + std::to_string(lineNo) + ": key '" + key +
                              "': " + what};
        };
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        if (line.front() == '[') {
            // The first bracket closes the header, so [[x]] is refused because a bracket is left
            // over.
            const size_t close = line.find(']');
            if (close == std::string_view::npos || !onlyComment(line.substr(close + 1)))
                return error(std::string(line), "unclosed table header");
            std::string_view name = trim(line.substr(1, close - 1));
            if (!validKey(name)) return error(std::string(name), "bad table name");
            // Stays in force for the lines below until the next header.
            table = std::string(name);
            continue;
        }
        // Splits at the first equals sign; a key cannot contain one, but a string value can.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return error(std::string(line), "expected key = value");
        std::string_view key = trim(line.substr(0, eq));
        if (!validKey(key)) return error(std::string(key), "bad key");
        // Under [audio], volume is stored as audio.volume; before any header the key stands alone.
        std::string full = table.empty() ? std::string(key) : table + "." + std::string(key);
        std::string why;
        auto value = parseValue(line.substr(eq + 1), why);
        if (!value) return error(full, why);
        // Checked on the full key, so a repeat is caught even when a table is opened twice, or
        // when b.c under [a] meets c under [a.b].
        if (s.values_.count(full)) return error(full, "defined twice");
        s.values_[full] = *value;
        if (end == text.size()) break;
    }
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
