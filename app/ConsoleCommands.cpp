/*
 * Matches a console line, already split into words, to one of the registered forms and runs that
 * form's handler. `execute` has `formOf` choose the form from the name and keywords, then holds
 * the words against the form's parameters. Every refusal goes through `fail`, which throws a
 * ScriptError, so the first check that fails ends the line and the handler never starts.
 */
#include "app/ConsoleCommands.h"

#include <algorithm>
#include <cmath>

#include "app/ValueFormat.h"

namespace cs::console {
namespace {

// `a, b or c`
std::string listed(const std::vector<std::string>& words, const char* last) {
    std::string s;
    // With three words and `last` as " or ", i = 1 adds ", b" and i = 2 adds " or c". A single
    // word gets no separator, because i == 0 is tested first.
    for (size_t i = 0; i < words.size(); ++i)
        s += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return s;
}

std::string joined(const std::vector<std::string>& words, const char* between) {
    std::string s;
    for (size_t i = 0; i < words.size(); ++i) s += (i ? between : "") + words[i];
    return s;
}

bool has(const std::vector<std::string>& values, const std::string& w) {
    return std::find(values.begin(), values.end(), w) != values.end();
}

// The word index of a form's keyword, or 0 when it has none.
size_t keywordAt(const CommandForm& f) {
    // Word 0 is the command's name, so parameter i is word i + 1. That also leaves 0 free to mean
    // no keyword.
    for (size_t i = 0; i < f.params.size(); ++i)
        if (f.params[i].kind == Param::Kind::Keyword) return i + 1;
    return 0;
}

}  // namespace

void fail(std::string message) {
    throw ScriptError{std::move(message)};
}

Param Param::text(std::string shown) {
    return {Kind::Text, std::move(shown), {}, {}, false};
}
Param Param::integer(std::string shown) {
    return {Kind::Int, std::move(shown), {}, {}, false};
}
Param Param::number(std::string shown) {
    return {Kind::Number, std::move(shown), {}, {}, false};
}
Param Param::keyword(std::vector<std::string> values) {
    // Built before `values` is moved from in the return.
    std::string shown = joined(values, "|");
    return {Kind::Keyword, std::move(shown), std::move(values), {}, false};
}
Param Param::choice(std::vector<std::string> values) {
    std::string shown = joined(values, "|");
    return {Kind::Choice, std::move(shown), std::move(values), {}, false};
}
Param Param::choice(std::string shown, std::string noun, std::vector<std::string> values) {
    return {Kind::Choice, std::move(shown), std::move(values), std::move(noun), false};
}
Param Param::orNothing() && {
    // Works on a temporary, so it can be chained straight onto one of the factories above.
    optional = true;
    return std::move(*this);
}

int32_t Args::integer(size_t i) const {
    auto v = parseInt(words_[i].text);
    // `fail` does not return, so `v` holds a value below.
    if (!v) fail("'" + words_[i].text + "' is not a whole number");
    return *v;
}

float Args::number(size_t i) const {
    auto v = parseFloat(words_[i].text);
    // Infinity and NaN are refused too, even if the parser yields them.
    if (!v || !std::isfinite(*v)) fail("'" + words_[i].text + "' is not a number");
    return *v;
}

std::string CommandForm::usage() const {
    std::string s = name;
    for (const auto& p : params) s += " " + (p.optional ? "[" + p.shown + "]" : p.shown);
    return s;
}

CommandForm& CommandTable::add(std::string name, Phase phase, std::vector<Param> params,
                               std::string about, std::function<void(const Args&)> run) {
    // The empty last field is `fits`, which the caller may set through the returned reference.
    // That reference points into a vector, so it must be used before the next `add`, which may
    // move the forms.
    forms_.push_back(
        {std::move(name), phase, std::move(params), std::move(about), std::move(run), {}});
    return forms_.back();
}

void CommandTable::setMisfit(const std::string& name, std::string message) {
    // When a name is given two messages, `formOf` finds the earlier one first.
    misfits_.emplace_back(name, std::move(message));
}

const CommandForm& CommandTable::formOf(const std::vector<Word>& w) const {
    // The line must have at least one word.
    const std::string& name = w[0].text;
    const CommandForm* fallback = nullptr;
    std::vector<std::string> keywords;
    bool known = false;
    for (const auto& f : forms_) {
        if (f.name != name) continue;
        known = true;
        // A keyword matches only unquoted and in its own place, and the first form that matches
        // wins. The words of forms that did not match are gathered for the message at the end.
        if (size_t k = keywordAt(f)) {
            const auto& values = f.params[k - 1].values;
            if (w.size() > k && !w[k].quoted && has(values, w[k].text)) return f;
            keywords.insert(keywords.end(), values.begin(), values.end());
        } else if (f.fits) {
            if (f.fits(w)) return f;
        } else if (!fallback) {
            // Only remembered here: a form registered later may still match by keyword or `fits`,
            // and that beats the fallback. The first fallback of a name is the one kept.
            fallback = &f;
        }
    }
    if (!known) fail("unknown command " + name);
    if (fallback) return *fallback;
    for (const auto& [n, message] : misfits_)
        if (n == name) fail(message);
    fail(name + " takes " + listed(keywords, " or "));
}

void CommandTable::execute(const std::vector<Word>& w, bool booted) const {
    const CommandForm& f = formOf(w);
    const size_t most = f.params.size();
    // Two required parameters and one optional give least = 2 and most = 3, reported as "takes 2
    // to 3 argument(s)". Optional parameters come last, so word i still belongs to parameter i - 1
    // when some are left out.
    const size_t least = static_cast<size_t>(std::count_if(
        f.params.begin(), f.params.end(), [](const Param& p) { return !p.optional; }));
    const size_t n = w.size() - 1;
    if (n < least || n > most)
        fail(f.name + " takes " +
             (least == most ? std::to_string(least)
                            : std::to_string(least) + " to " + std::to_string(most)) +
             " argument(s)");
    if (f.phase == Phase::BeforeBoot && booted) fail(f.name + " must come before boot");
    if (f.phase == Phase::AfterBoot && !booted) fail(f.name + " must come after boot");
    // Holds a reference to `w`, so a handler must not keep it after it returns.
    Args args(w);
    for (size_t i = 1; i <= n; ++i) {
        const Param& p = f.params[i - 1];
        switch (p.kind) {
            case Param::Kind::Int:
                // The value is dropped: the call is made for the error it throws, and the handler
                // reads the word again.
                args.integer(i);
                break;
            case Param::Kind::Number:
                args.number(i);
                break;
            case Param::Kind::Choice:
                if (has(p.values, w[i].text)) break;
                if (!p.noun.empty())
                    fail("unknown " + p.noun + " " + w[i].text + " (" + joined(p.values, ", ") +
                         ")");
                fail(f.name + " takes " + listed(p.values, " or "));
            case Param::Kind::Text:
            // `formOf` has already matched the keyword that chose this form.
            case Param::Kind::Keyword:
                break;
        }
    }
    f.run(args);
}

}  // namespace cs::console
