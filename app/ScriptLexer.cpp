#include "app/ScriptLexer.h"

namespace cs::console {

LexResult lexLine(std::string_view line) {
    LexResult r;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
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
                    w.text.push_back(line[i++]);
                } else {
                    w.text.push_back(q);
                }
            }
            if (!closed) {
                r.error = "unclosed quote";
                return r;
            }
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
        r.words.push_back(std::move(w));
    }
    return r;
}

}  // namespace cs::console
