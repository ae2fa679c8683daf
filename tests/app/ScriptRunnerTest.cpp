/*
 * Runs console scripts from strings through a ScriptRunner and judges them by exit status and by
 * the text on the two output streams. Status 0 means that the script ran through, 1 that an
 * expectation failed and 2 that the script itself was wrong. The lexer and the number format are
 * tested directly, without an engine. The last tests compare the runner's registered command forms
 * with the table in README.md, then use the same forms to build wrong lines for every command.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/ConsoleCommands.h"
#include "app/ScriptLexer.h"
#include "app/ScriptRunner.h"
#include "app/ValueFormat.h"
#include "platform/core/MemoryPrefsStore.h"

using namespace cs;

namespace {

// What is left of a run once its runner is gone: the exit status and the full text of both
// streams.
struct ScriptRun {
    int status;
    std::string out, err;
};

// Without a store of the caller's the run gets an empty one that dies with it, so two such calls
// share no saved keys. Pass a store to look at the keys afterwards.
ScriptRun runScript(const std::string& script, PrefsStore* prefs = nullptr) {
    MemoryPrefsStore local;
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptRunner runner(prefs ? *prefs : local, {}, out, err);
    int status = runner.run(in);
    return {status, out.str(), err.str()};
}

TEST(ScriptLexer, SplitsWordsQuotesAndComments) {
    // The quoted part is a single word with its escapes undone, and everything from the # on is
    // dropped, quotes included, which leaves three words.
    auto r = console::lexLine(R"(type  Canvas/Name "A \"B\" \\ C" # comment "x")");
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.words.size(), 3u);
    EXPECT_EQ(r.words[1].text, "Canvas/Name");
    EXPECT_EQ(r.words[2].text, R"(A "B" \ C)");
    EXPECT_TRUE(r.words[2].quoted);
    EXPECT_TRUE(console::lexLine("   # only a comment").words.empty());
    EXPECT_TRUE(console::lexLine("tap \"unclosed").error);
    // In this raw string the backslash and the n reach the lexer as two characters. Only escaped
    // quotes and backslashes are shown to be accepted; this one is an error.
    EXPECT_TRUE(console::lexLine(R"(tap "bad \n escape")").error);
}

TEST(ValueFormat, FloatsPrintInShortestRoundTripForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Negative zero loses its sign. 123456789 has no exact float, so the nearest one, 123456792,
    // is printed: nine digits, no longer than its scientific form. 3e10 would need eleven digits
    // against the five characters of 3e+10.
    for (Case c : {Case{0.0f, "0"}, Case{-0.0f, "0"}, Case{47.0f, "47"}, Case{0.1f, "0.1"},
                   Case{1.0f / 3.0f, "0.33333334"}, Case{-2.5f, "-2.5"}, Case{1e-7f, "1e-07"},
                   // Whole numbers past float precision print their exact digits when that
                   // is no longer than the scientific form.
                   Case{123456789.0f, "123456792"}, Case{3e10f, "3e+10"}, Case{1e-45f, "1e-45"}})
        EXPECT_EQ(console::formatFloat(c.value), c.text);
    // The smallest subnormal reads back, too.
    EXPECT_EQ(console::parseFloat("1e-45"), 1e-45f);
}

TEST(ScriptRunner, ScriptErrorsExitWithTwoAndNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The limits belong together: 1000000 frames at 60 fps are 16666.67 seconds, hence the 16666
    // in the message for wait. The numbers of 1e30 seconds check that a huge time is refused by
    // the limit rather than turned into a frame count.
    for (Case c : {
             Case{"bogus", "line 1: unknown command bogus"},
             Case{"frames 1", "line 1: frames must come after boot"},
             Case{"boot\nseed 3", "line 2: seed must come before boot"},
             Case{"boot 9", "line 1: no scene with build index 9"},
             Case{"boot\nget Nowhere/Nothing", "line 2: no object Nowhere/Nothing"},
             Case{"boot\nget MainMenuScriptHandler.nothing",
                  "line 2: MainMenuScriptHandler has no field nothing"},
             Case{"boot\ncall MainMenuScriptHandler.fly",
                  "line 2: MainMenuScriptHandler has no operation fly"},
             Case{"boot\ncall MainMenuScriptHandler.selectLevel",
                  "line 2: selectLevel needs an argument"},
             Case{"boot\ncall MainMenuScriptHandler.updateCoins 1",
                  "line 2: updateCoins takes no argument"},
             Case{"boot\ncall MainMenuScriptHandler.selectLevel x",
                  "line 2: 'x' is not a whole number"},
             Case{"boot\ncall SelectionStoreHandler.leftRightState maybe",
                  "line 2: 'maybe' is not true or false"},
             Case{"boot\nget MainMenuScriptHandler[3].CurrentMode",
                  "line 2: no live MainMenuScriptHandler[3]"},
             Case{"boot\nkey Space", "line 2: unknown key Space (Escape, N)"},
             Case{"boot\naxis Jump 1", "line 2: unknown axis Jump"},
             Case{"boot\nclick Canvas/SettingsDialog/BackButton",
                  "line 2: Canvas/SettingsDialog/BackButton is not active"},
             Case{"boot\nclick Canvas/MainMenu/Title",
                  "line 2: Canvas/MainMenu/Title has no button"},
             Case{"boot\ntap \"Nope\"", "line 2: no active button reads \"Nope\""},
             Case{"boot\nset MainMenuScriptHandler.mainMenu 3",
                  "line 2: MainMenuScriptHandler.mainMenu is not a number"},
             Case{"boot\npush MainMenuController 1 0 0",
                  "line 2: MainMenuController has no physics body"},
             Case{"boot\nautopilot maybe", "line 2: autopilot takes on or off"},
             Case{"boot\nfocus away", "line 2: focus takes lost or gained"},
             // Controls a player cannot reach are script errors naming what is in the way.
             Case{"boot\nframes 1\ntap \"PLAY\"",
                  "line 3: the button reading \"PLAY\" cannot be reached: "
                  "Canvas/MainMenu/PlayButton is covered by Canvas/LoadingOverlay"},
             Case{"boot\nframes 1\ntype Canvas/MainMenu/TeamName \"A\"",
                  "line 3: Canvas/MainMenu/TeamName is covered by Canvas/LoadingOverlay"},
             Case{"tap \"open", "line 1: unclosed quote"},
             Case{"boot\nframes 1000001", "line 2: frames takes 0 to 1000000"},
             Case{"boot\nframes -1", "line 2: frames takes 0 to 1000000"},
             Case{"boot\nwait 1e30", "line 2: wait takes at most 16666 seconds at 60 fps"},
             Case{"boot\nhold N 1e30", "line 2: hold takes at most"},
         }) {
        ScriptRun r = runScript(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        // Searched for, not compared whole, so a case may give just the start of a message, as the
        // one for hold does.
        EXPECT_NE(r.err.find(std::string("script error at ") + c.message), std::string::npos)
            << c.script << "\n"
            << r.err;
    }
}

// Every screen of the menu shows one panel's controls: each step below is pressed through the
// pointer's hit test, so a panel left behind or a dialog that lets presses through fails it.
TEST(ScriptRunner, MenuPanelsNeverStackAndDialogsHoldThePointer) {
    // The wait outlasts the loading overlay, which would cover the buttons. Every tap must find
    // its button reachable, so a wrong panel on top ends the script with status 2, and a failed
    // expect ends it with 1. The text ends in a line break so that callers can append further
    // commands.
    const char* walk = R"(boot
wait 2.05
# A first start: the consent dialog holds the pointer until it is answered.
tap "ACCEPT"
tap "PLAY"
tap "SELECT"
tap "CAREER"
tap "LEVELS"
tap "2"
# No name typed: back to the main menu with the error, nothing else showing.
expect Canvas/EnterNameError active
expect Canvas/LevelSelection inactive
tap "OK"
type Canvas/MainMenu/TeamName "Rovers"
tap "PLAY"
tap "SELECT"
tap "CAREER"
tap "LEVELS"
tap "2"
expect Canvas/EnvironmentPanel active
expect Canvas/LevelSelection inactive
tap "BACK"
expect Canvas/ModeTypePanel active
tap "BACK"
tap "BACK"
expect Canvas/SelectionScene active
click Canvas/SelectionScene/RightArrow
tap "BUY"
expect Canvas/NotEnoughCoins active
)";
    ScriptRun r = runScript(walk);
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // While the not-enough-coins dialog shows, the car behind it cannot be changed.
    for (const char* blocked : {"click Canvas/SelectionScene/RightArrow", "tap \">\""}) {
        // An error ends the run, so each blocked control gets a run of its own, which walks the
        // whole menu again from an empty store.
        ScriptRun b = runScript(std::string(walk) + blocked + "\n");
        EXPECT_EQ(b.status, 2) << blocked;
        EXPECT_NE(b.err.find("covered by Canvas/NotEnoughCoins"), std::string::npos) << b.err;
    }
    // The walk presses the arrow once and this adds a second press, which brings the selection to
    // 2. It shows that closing the dialog gives the control back.
    ScriptRun ok = runScript(std::string(walk) +
                             "tap \"OK\"\nclick Canvas/SelectionScene/RightArrow\n"
                             "expect SelectionStoreHandler.currentSelected == 2\n");
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
}

TEST(ScriptRunner, HugeWordsAreJustUnknownNames) {
    const std::string huge(200000, 'A');
    // Four places for an oversized word: the whole name, an index of 100000 digits that fits no
    // integer type, the part before the dot and the part after it.
    for (const std::string& word : {huge, "MainMenuScriptHandler[" + std::string(100000, '1') + "]",
                                    huge + ".field", "MainMenuScriptHandler." + huge}) {
        ScriptRun r = runScript("boot\nget " + word + "\nclick " + word);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("script error at line 2: "), std::string::npos);
    }
}

TEST(ScriptRunner, ControlCharactersInOutputAreEscaped) {
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows: \x07b would be one character, not a bell and a letter. The first bad name goes to
    // the normal output and the second to the error output, so both streams are covered.
    ScriptRun r = runScript(
        "boot\nprefs get a\x1b[2J\x07"
        "b\x7f\nbogus\x1b]0;x");
    EXPECT_NE(r.out.find("[0] prefs a\\x1b[2J\\x07b\\x7f = <absent>\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("unknown command bogus\\x1b]0;x\n"), std::string::npos) << r.err;
    // Beyond the escaped forms being there, no raw escape character may be left anywhere in either
    // stream.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

TEST(ScriptRunner, FailedExpectationExitsWithOneAfterEarlierOutput) {
    // The number in brackets is the frame count, here 2 after two frames, while the line number
    // counts script lines from 1. The scene command at the end would print if the run went on.
    ScriptRun r = runScript("boot\nframes 2\nexpect MainMenuScriptHandler.CurrentMode == 4\nscene");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.out.find("[2] expect failed at line 3: MainMenuScriptHandler.CurrentMode == 4, got 0"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("scene = "), std::string::npos) << "the run ends at the failure";
    EXPECT_EQ(runScript("boot\nexpect Canvas/SettingsDialog active").status, 1);
    EXPECT_EQ(runScript("boot\nexpect Canvas/MainMenu/Title text \"Other\"").status, 1);
}

TEST(ScriptRunner, GetObjectPrintsWhereAnObjectIsAndWhichWayIsItsUp) {
    // The wait gives the car time to come to rest on its wheels; the up vector is compared as
    // printed text, so it must round to exactly 0, 1, 0.
    ScriptRun r = runScript("boot 1\nwait 3\nget GameplayScript_Handler.playerRef");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("PlayerCar_Roadster active=true position=("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(") up=(0, 1, 0)"), std::string::npos) << "a car on its wheels" << r.out;
}

TEST(ScriptRunner, PrefsWrittenBeforeBootAreSeenAndPrinted) {
    MemoryPrefsStore prefs;
    ScriptRun r = runScript(
        "prefs set-int Coins 50\nprefs set-float Vol 0.25\nprefs set-string team_name \"A b\"\n"
        "boot\nprefs get Coins\nprefs get Vol\nprefs get team_name\nprefs get None",
        &prefs);
    EXPECT_EQ(r.status, 0) << r.err;
    // Skips whatever boot prints and compares the rest to its very end, so extra output after the
    // last line fails too. If no such line was printed, substr throws out_of_range and the test
    // fails that way.
    EXPECT_EQ(r.out.substr(r.out.find("[0] prefs")),
              "[0] prefs Coins = 50\n[0] prefs Vol = 0.25\n[0] prefs team_name = \"A b\"\n"
              "[0] prefs None = <absent>\n");
    // The script wrote to the caller's store itself, not to a copy.
    EXPECT_EQ(prefs.getInt("Coins"), 50);
}

TEST(ScriptRunner, KeyGoesDownOnTheNextFrameAndUpOnTheOneAfter) {
    // The pause panel must still be closed right after the key command and open one frame later.
    // Five frames after resuming it is still closed, so the key did not stay down. Holding for
    // half a second is 30 frames and must count as one press: a toggle on every frame would be an
    // even number and leave the panel closed.
    ScriptRun r = runScript(
        "boot 1\nframes 1\nkey Escape\nexpect Canvas/PausePanel inactive\nframes 1\n"
        "expect Canvas/PausePanel active\ncall GameplayScript_Handler.resumeGameplay\nframes 5\n"
        "expect Canvas/PausePanel inactive\nhold Escape 0.5\nexpect Canvas/PausePanel "
        "active\ntimescale");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("timescale = 0.01"), std::string::npos) << r.out;
}

TEST(ScriptRunner, SameSeedAndScriptPrintTheSameBytes) {
    const char* script =
        "seed 42\nprefs set-int SelectedLevel 2\nboot 1\nset "
        "GameplayScript_Handler.loadingScreenDisplayTime 0\n"
        "autopilot on\nwait 8\nget GameplayScript_Handler.AI_team_name\nget "
        "GameplayScript_Handler.currentBall\n"
        "get LevelModel_Handler.NPCFriendlyCar2";
    // Each run has its own empty store and sets its own seed and level, so nothing but the script
    // decides the output. Eight seconds of autopilot play give any stray randomness time to show
    // in the printed positions.
    ScriptRun a = runScript(script), b = runScript(script);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("LevelModel_Handler.NPCFriendlyCar2 = OpponentCar_"), std::string::npos)
        << a.out;
}

using PhasedUsage = std::pair<console::Phase, std::string>;

// The (phase, usage) pairs of the README's console command table.
std::set<PhasedUsage> readmeCommands() {
    // The macro is a string literal joined to the path at compile time. A file that cannot be
    // opened gives no lines, hence an empty set, which the caller checks for first.
    std::ifstream in(CARSOCCER_SOURCE_DIR "/README.md");
    std::set<PhasedUsage> found;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Any second-level heading opens or closes the section. A third-level one does not match,
        // as its third character is # and not a space.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Console scripts";
        // The row must start with a bar and a space, so a rule such as |---|---| is passed over.
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        // Cells split at unescaped bars; `\\|` inside a usage is a bar of its own.
        std::vector<std::string> cells(1);
        // Starts behind the leading bar. The closing bar opens one more, empty cell: "| a | b |"
        // gives " a ", " b " and "". The spaces stay in, which is why the phase names below are
        // compared with spaces around them.
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cells.back() += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.emplace_back();
            } else {
                cells.back() += line[i];
            }
        }
        if (cells.size() < 2) continue;
        // The backquoted usages of a cell, leaving out remarks in parentheses.
        auto spans = [](const std::string& cell) {
            std::vector<std::string> out;
            bool inTicks = false;
            int remark = 0;
            for (char c : cell) {
                // The order of the tests matters. Inside backquotes parentheses are plain text,
                // and inside a remark backquotes are ignored: `a` (or `b`), `c (d)` yields "a" and
                // "c (d)".
                if (c == '`' && remark == 0) {
                    inTicks = !inTicks;
                    if (inTicks) out.emplace_back();
                } else if (inTicks) {
                    out.back() += c;
                } else if (c == '(') {
                    // Counted rather than flagged, so a remark with parentheses inside it ends at
                    // its outer one.
                    ++remark;
                } else if (c == ')' && remark > 0) {
                    --remark;
                }
            }
            return out;
        };
        const std::string when = cells[0];
        std::optional<console::Phase> phase;
        std::vector<std::string> usages = spans(cells[1]);
        // The exact names must be tried before the test for boot's own row: this cell also holds a
        // single backquoted span that starts with boot and would be taken for it.
        if (when == " before `boot` ") {
            phase = console::Phase::BeforeBoot;
        } else if (when == " after `boot` ") {
            phase = console::Phase::AfterBoot;
        } else if (when == " anywhere ") {
            phase = console::Phase::Anywhere;
        } else if (spans(when).size() == 1 && spans(when)[0].rfind("boot", 0) == 0) {
            phase = console::Phase::BeforeBoot;  // boot has a row of its own
            // In this row the usage stands in the first cell, so it replaces what was read from
            // the second.
            usages = spans(when);
        }
        // Rows whose first cell names no phase, such as a header row, are left out.
        if (!phase) continue;
        for (const auto& u : usages) found.emplace(*phase, u);
    }
    return found;
}

TEST(ConsoleTable, TheReadmeListsEveryCommandWithItsPhase) {
    MemoryPrefsStore prefs;
    std::ostringstream out, err;
    ScriptRunner runner(prefs, {}, out, err);
    std::set<PhasedUsage> registered;
    // Filling a set also shows whether two forms share both phase and usage, since the second
    // insertion then fails.
    for (const auto& f : runner.commands().forms()) {
        EXPECT_TRUE(registered.emplace(f.phase, f.usage()).second) << "twice: " << f.usage();
    }
    const auto readme = readmeCommands();
    ASSERT_FALSE(readme.empty()) << "no command table in README.md";
    // Compared in both directions, so a command missing from the README and a README row without a
    // command each get their own message.
    for (const auto& [phase, usage] : registered)
        EXPECT_TRUE(readme.count({phase, usage})) << "README.md lacks `" << usage << "`";
    for (const auto& [phase, usage] : readme)
        EXPECT_TRUE(registered.count({phase, usage})) << "no command `" << usage << "`";
}

// Every form is checked in one place: a line of the right shape in the wrong phase names the
// phase, one word too many names the count, before any handler runs.
TEST(ConsoleTable, PhaseAndArgumentCountAreCheckedForEveryCommand) {
    MemoryPrefsStore prefs;
    std::ostringstream out, err;
    ScriptRunner runner(prefs, {}, out, err);
    for (const auto& f : runner.commands().forms()) {
        // Builds a line of the right shape from the form alone: the first allowed value for a
        // keyword or choice, x for text and 1 for any other kind. A new parameter kind that
        // refuses 1 needs a case of its own here.
        std::string line = f.name;
        for (const auto& p : f.params) {
            using K = console::Param::Kind;
            line += " ";
            line += p.kind == K::Keyword || p.kind == K::Choice ? p.values[0]
                    : p.kind == K::Text                         ? "x"
                                                                : "1";
        }
        if (f.phase != console::Phase::Anywhere) {
            // Puts the command on the wrong side: one that belongs before boot is run after it,
            // and one that belongs after boot is run with no boot at all. Commands allowed
            // anywhere have no wrong side.
            const bool before = f.phase == console::Phase::BeforeBoot;
            ScriptRun r = runScript((before ? "boot\n" : "") + line);
            EXPECT_EQ(r.status, 2) << line;
            EXPECT_NE(
                r.err.find(f.name + (before ? " must come before boot" : " must come after boot")),
                std::string::npos)
                << line << "\n"
                << r.err;
        }
        // Commands that belong before boot are in the wrong phase here too, yet the message must
        // name the count, so the number of words has to be checked before the phase.
        ScriptRun r = runScript("boot\n" + line + " extra");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find(": " + f.name + " takes "), std::string::npos) << line << "\n"
                                                                            << r.err;
        EXPECT_NE(r.err.find(" argument(s)"), std::string::npos) << line << "\n" << r.err;
    }
}

}  // namespace
