#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptLexer.h"

namespace cs::console {

// A line the script may not run: printed as `script error at line N: MESSAGE`.
struct ScriptError {
    std::string message;
};
[[noreturn]] void fail(std::string message);

// When in a script a command may run.
enum class Phase { BeforeBoot, AfterBoot, Anywhere };

// One word after a command's name. A keyword picks which form of a command a line is; a choice
// is a word that must be one of a few.
struct Param {
    enum class Kind { Text, Int, Number, Keyword, Choice };
    Kind kind = Kind::Text;
    std::string shown;                // as in the usage: `N`, `OBJECT`, `on|off`
    std::vector<std::string> values;  // the words a keyword or choice allows
    std::string noun;                 // a choice with a noun says `unknown NOUN WORD (A, B)`
    bool optional = false;            // only at the end

    static Param text(std::string shown);
    static Param integer(std::string shown);
    static Param number(std::string shown);
    static Param keyword(std::vector<std::string> values);
    static Param choice(std::vector<std::string> values);
    static Param choice(std::string shown, std::string noun, std::vector<std::string> values);
    Param orNothing() &&;
};

// The words of a line that fits a form, its arguments checked.
class Args {
public:
    explicit Args(const std::vector<Word>& words) : words_(words) {}
    // Word 0 is the command's name.
    const Word& operator[](size_t i) const { return words_[i]; }
    size_t size() const { return words_.size(); }
    // Word i read as a whole number or a finite number, or the script error saying it is not.
    int32_t integer(size_t i) const;
    float number(size_t i) const;

private:
    const std::vector<Word>& words_;
};

struct CommandForm {
    std::string name;
    Phase phase = Phase::Anywhere;
    std::vector<Param> params;
    std::string about;  // one line: what the form does, as `help` lists it
    std::function<void(const Args&)> run;
    // Picks this form among others of the same name when it has no keyword; none: the fallback.
    std::function<bool(const std::vector<Word>&)> fits;

    std::string usage() const;  // `name PARAM...`, as the README writes it
};

// Every console command, registered once with its phase, parameters and handler. A line is
// checked here, in this order: the name, the form, the number of arguments, the phase, then the
// whole numbers, numbers and choices; only a line that passes reaches its handler.
class CommandTable {
public:
    // Adds a form; a name added again gets another form, told apart by a keyword or `fits`.
    CommandForm& add(std::string name, Phase phase, std::vector<Param> params, std::string about,
                     std::function<void(const Args&)> run);
    // What a line of `name` that fits none of its forms is told; else the keywords are listed.
    void setMisfit(const std::string& name, std::string message);

    const std::vector<CommandForm>& forms() const { return forms_; }
    void execute(const std::vector<Word>& words, bool booted) const;

private:
    const CommandForm& formOf(const std::vector<Word>& words) const;

    std::vector<CommandForm> forms_;
    std::vector<std::pair<std::string, std::string>> misfits_;
};

}  // namespace cs::console
