/*
 * Cuts script lines into words, and component words into their parts. `lexLine` walks the line
 * with one index and stops at the first error, while `splitComponentWord` takes pieces off the
 * front of a view until nothing is left. The views it returns point into the caller's text, which
 * must outlive them.
 */
#include "app/ScriptLexer.h"

namespace cs::console {
namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale.
bool isIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentifierChar(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Takes an identifier off the front of `rest`; empty if there is none.
std::string_view takeIdentifier(std::string_view& rest) {
    if (rest.empty() || !isIdentifierStart(rest.front())) return {};
    size_t n = 1;
    while (n < rest.size() && isIdentifierChar(rest[n])) n++;
    std::string_view id = rest.substr(0, n);
    rest.remove_prefix(n);
    return id;
}

}  // namespace

std::optional<ComponentForm> splitComponentWord(std::string_view word) {
    // No regular expression: std::regex recurses once a character and ran out of stack on
    // words of some tens of thousands of characters.
    std::string_view rest = word;
    ComponentForm form;
    form.type = takeIdentifier(rest);
    if (form.type.empty()) return std::nullopt;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        // A bracket found at position 1 means `[]`, which has no index.
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        // In `A[12].b` the rest is `[12].b` and `close` is 3, so the index is `12` and four
        // characters go, leaving `.b`.
        const std::string_view index = rest.substr(1, close - 1);
        for (char c : index)
            if (c < '0' || c > '9') return std::nullopt;
        form.index = index;
        rest.remove_prefix(close + 1);
    }
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        form.member = takeIdentifier(rest);
        if (form.member.empty()) return std::nullopt;
    }
    // Anything left over, such as the `.c` of `A.b.c`, makes the word another form.
    if (!rest.empty()) return std::nullopt;
    return form;
}

LexResult lexLine(std::string_view line) {
    LexResult r;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        // Tested only where a word could start, so `a#1` stays one word while `a #1` ends after
        // `a`.
        if (c == '#') break;
        Word w;
        if (c == '"') {
            w.quoted = true;
            i++;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        r.error = "bad escape in quoted word (only \\\" and \\\\)";
                        return r;
                    }
                    // Taking the escaped character here keeps `\"` from being seen as the closing
                    // quote.
                    w.text.push_back(line[i++]);
                } else {
                    w.text.push_back(q);
                }
            }
            if (!closed) {
                r.error = "unclosed quote";
                return r;
            }
            // Without this check `"a"b` would fall apart into two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                r.error = "a quoted word must end at a space";
                return r;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    r.error = "quote inside a word";
                    return r;
                }
                w.text.push_back(line[i++]);
            }
        }
        // An empty pair of quotes still adds a word, with empty text, so it counts as an argument.
        r.words.push_back(std::move(w));
    }
    return r;
}

}  // namespace cs::console
