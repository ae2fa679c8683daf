/*
 * Plays a script against a headless game session and writes a transcript of it. Lines are read in
 * turn, lexed into words and handed to a command table whose handlers all work on one shared
 * state: the settings, the session once `boot` has built it, the watched goals and the hidden log
 * subsystems. Settings only feed the session when it is built, so the set-up commands come before
 * `boot`. Game time moves only in commands that run frames; the others act between two frames. A
 * script error or a failed expectation is thrown out of its handler and ends the run with its own
 * exit status.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <type_traits>

#include "app/AdConsole.h"
#include "app/Autopilot.h"
#include "app/ConsoleCommands.h"
#include "app/GameSession.h"
#include "app/HighlightReel.h"
#include "app/Replays.h"
#include "app/UiQuery.h"
#include "app/ValueFormat.h"
#include "game/gameplay/MatchHighlights.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldAccess.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputRecorder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"

namespace cs {

using console::Args;
using console::fail;
using console::formatField;
using console::formatFloat;
using console::objectOf;
using console::Param;
using console::Phase;
using console::quote;
using console::ScriptError;
using console::Word;

namespace {

// One command runs at most this many frames: over four hours of game time at 60 fps, and a few
// minutes of real time headless, where a typo such as `wait 1e30` would otherwise run for days.
constexpr int32_t kMaxFramesPerCommand = 1'000'000;

// Thrown by the `expect` commands when the game is not as the script says. It is kept apart from
// ScriptError so that run() can return 1 for a wrong game and 2 for a wrong script.
struct ExpectFailed {
    std::string message;
};

// The field types a script word can be turned into. `set` refuses all others, while `expect ==`
// compares them in their own ways.
template <class T>
constexpr bool kScalarField = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                              std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

// Word i read as a value of a number, bool or string field, or the script error saying why not.
template <class T>
T readScalar(const Args& a, size_t i) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return a.integer(i);
    } else if constexpr (std::is_same_v<T, float>) {
        return a.number(i);
    } else if constexpr (std::is_same_v<T, bool>) {
        // The word must parse as a whole bool; anything else is a script error rather than false,
        // so a misspelt value cannot pass for one.
        auto b = console::parseBool(a[i].text);
        if (!b) fail("'" + a[i].text + "' is not true or false");
        return *b;
    } else {
        return a[i].text;
    }
}

// `TYPE`, `TYPE[i]`, `TYPE[i].MEMBER`, `TYPE.MEMBER` with TYPE a registered component type.
struct ComponentWord {
    // Not null in a word that parseComponentWord returned, so callers use it unchecked.
    const ComponentTypeInfo* type = nullptr;
    // Stays 0 when the word has no brackets, so `TYPE` and `TYPE[0]` name the same component.
    int index = 0;
    // A copy, since the parts from splitComponentWord are only views into the script word. Empty
    // when the word names the component itself.
    std::string member;
};

// Nothing means the word is not about a component, which lets object() go on to try it as a path.
// A word with a registered type but an index that parseInt refuses is a script error instead, as
// it can hardly have been meant as a path.
std::optional<ComponentWord> parseComponentWord(std::string_view word) {
    auto form = console::splitComponentWord(word);
    if (!form) return std::nullopt;
    const ComponentTypeInfo* type = TypeRegistry::instance().find(std::string(form->type));
    if (!type) return std::nullopt;
    ComponentWord w;
    w.type = type;
    if (form->index) {
        auto i = console::parseInt(*form->index);
        if (!i) fail("bad index in '" + std::string(word) + "'");
        w.index = *i;
    }
    w.member = form->member;
    return w;
}

// A `TYPE[i].FIELD` word: unquoted, a registered type, a member named.
bool isFieldWord(const Word& w) {
    // Quoting takes a word out of the component forms, so an object whose path looks like
    // `TYPE.MEMBER` can still be named.
    if (w.quoted) return false;
    auto cw = parseComponentWord(w.text);
    return cw && !cw->member.empty();
}

}  // namespace

// What the command handlers share. They capture its address, as do the scene callback and the
// highlights host, so it must stay where it is for as long as any of them can be called;
// ScriptRunner holds it on the heap.
struct ScriptRunner::State : MatchHighlights::Host {
    // Held by reference, as are both streams, so the caller's objects must outlive the runner.
    PrefsStore& prefs;
    Settings settings;
    std::ostream& out;
    std::ostream& err;
    // Unset until a `net` command runs; watchSession takes unset as off.
    std::optional<bool> network;
    // Null until `boot` succeeds. run() takes a session being here to mean that the game is
    // booted, so a session that failed to start must not be left in it.
    std::unique_ptr<GameSession> session;
    std::unique_ptr<OffscreenRenderer> shots;  // made by the first screenshot
    // The sink that was in force before the runner's own, put back by the destructor.
    log::Sink previousSink;
    // Subsystems whose lines the transcript leaves out: play's lines move with every change of
    // tuning and would bury the flow a reviewer reads.
    std::set<Subsystem> hiddenLogs{Subsystem::Play};
    console::CommandTable commands;
    int line = 0;
    // Fed after each frame that runFrames steps, and read by runHighlights for the goals to show.
    GoalWatch goals;
    bool highlightsAsked = false;
    std::unique_ptr<MemoryPrefsStore> resumedPrefs;  // what a match behind highlights replayed on

    // Settings are copied, so `seed` and `fps` change this runner's set-up and not the caller's.
    State(PrefsStore& p, Settings s, std::ostream& o, std::ostream& e)
        : prefs(p), settings(s), out(o), err(e) {
        // The host is one static pointer, so only one State may exist at a time: a second would
        // take over the requests, and the end of either would clear the pointer.
        MatchHighlights::host = this;
    }
    ~State() override { MatchHighlights::host = nullptr; }

    // Only notes the request. The call can come from inside a button press in the very session
    // that runHighlights destroys, so the work waits until run() has the command behind it.
    void playHighlights() override { highlightsAsked = true; }

    // Plays the goals a HIGHLIGHTS press asked for, as the window does, then brings the match
    // back as it was; says which goals played.
    void runHighlights() {
        if (!highlightsAsked || !session) return;
        highlightsAsked = false;
        const InputRecording* scene = session->recorder().current();
        // Without a recording or a goal there is nothing to show: the request is dropped and the
        // session goes on untouched.
        if (!scene || goals.goals().empty()) return;
        // The recording belongs to the session's recorder and would go with it, so it is copied
        // here, along with the engine options and the autopilot switch, before the session is
        // destroyed.
        InputRecording match = *scene;
        const EngineOptions options = session->engine().options();
        const bool autopilot = session->autopilot().enabled();
        // Done before the log is silenced, so what the old session logs while it is torn down
        // still reaches the transcript.
        session.reset();
        // The reel and the match's rebuilding replay play the player already saw: not logged.
        log::Sink kept = log::setSink([](LogLevel, Subsystem, std::string_view) {});
        // Lines are collected and written only once the match is back. While there is no session
        // frames() returns 0, so writing them at once would mark each with [0].
        std::vector<std::string> said;
        {
            // The block ends the reel before `match`, which it was made from, is moved into the
            // resumed session.
            HighlightReel reel(match, goals.goals());
            // No goal has this index, so the first one, index 0, already counts as a change and
            // gets its line.
            size_t shown = SIZE_MAX;
            int frames = 0;
            // Each turn advances the reel by one frame's time, 1/60 s at 60 fps. The call that
            // returns false is not counted: 300 turns that go on and then a false give 300 frames.
            for (; reel.advance(1.0 / options.fps); ++frames)
                if (reel.goalIndex() != shown) {
                    shown = reel.goalIndex();
                    // Goals are counted from 0 here and from 1 in the transcript: index 0 of two
                    // goals reads "goal 1 of 2".
                    const GoalMoment& g = goals.goals()[shown];
                    said.push_back("highlights: goal " + std::to_string(shown + 1) + " of " +
                                   std::to_string(goals.goals().size()) + ", " +
                                   std::to_string(g.playerScore) + " : " +
                                   std::to_string(g.npcScore));
                }
            said.push_back("highlights: over after " + std::to_string(frames) + " frames");
        }
        // Replaced only now that the old session is gone, since after an earlier reel that session
        // was itself resumed on the store this frees.
        resumedPrefs = std::make_unique<MemoryPrefsStore>();
        session = resumeMatch(options, std::move(match), prefs, *resumedPrefs, settings.dataDir);
        // The resumed match has a new engine, which knows nothing of the script's network setting
        // or the scene callback. The autopilot is likewise set again, to what it was before the
        // reel.
        watchSession(*session);
        session->autopilot().setEnabled(autopilot);
        // The sink goes back before the collected lines are written, so from here on the resumed
        // match logs as usual.
        log::setSink(std::move(kept));
        for (const auto& line : said) emit(line);
    }

    // Ties a new session to the script. Both `boot` and runHighlights need it, because the
    // override and the callback live in the engine and are lost with it.
    void watchSession(GameSession& s) {
        Engine& e = s.engine();
        e.setNetworkOverride(network.value_or(false));
        e.setSceneLoadedCallback([this](int i, const std::string& name) {
            emit("scene: " + std::to_string(i) + " " + name);
        });
    }

    // The way into the transcript for command output and log lines alike: each line starts with
    // the session's frame count, as in "[120] timescale = 1", or with [0] while there is no
    // session.
    void emit(const std::string& text) {
        out << "[" << frames() << "] " << console::escapeControls(text) << "\n";
    }

    // Handlers reach the engine through this, so a command allowed anywhere in the script fails
    // with "not booted" before `boot` instead of using a null session.
    Engine& engine() {
        if (!session) fail("not booted");
        return session->engine();
    }
    // The recording of the scene in play since it was built.
    const InputRecording& recording() {
        // Both a missing session and a recorder with no current scene end in the same error, so a
        // caller that gets a reference may also use `session`.
        const InputRecording* r = session ? session->recorder().current() : nullptr;
        if (!r) fail("no scene is being recorded");
        return *r;
    }
    uint64_t frames() const { return session ? session->engine().frameCount() : 0; }

    Ref<Component> componentAt(const ComponentWord& w) {
        int seen = 0;
        // The count moves only for live components of the type, because seen++ is the last operand
        // of the &&. For TYPE[1] the first match compares 0 with 1 and raises the count, and the
        // second compares 1 with 1 and is returned. The index therefore shifts when an earlier
        // component dies, and a script should not expect it to name the same one for good.
        for (const auto& c : engine().liveComponents())
            if (c->alive() && w.type->isInstance(*c) && seen++ == w.index) return Ref<Component>(c);
        fail("no live " + w.type->name + "[" + std::to_string(w.index) + "]");
    }

    // Runs `fn` on the field a `TYPE[i].FIELD` word names; `usage` is the error for a word of
    // another form.
    void withFieldOf(const Word& word, const std::string& usage,
                     const std::function<void(FieldRef)>& fn) {
        // The form of the word is checked first, then that the component lives, then that it has
        // the field, so the error names the first thing that is wrong.
        auto cw = parseComponentWord(word.text);
        if (!cw || cw->member.empty()) fail(usage);
        onField(*componentAt(*cw), cw->member, fn);
    }

    static void onField(Component& c, const std::string& name,
                        const std::function<void(FieldRef)>& fn) {
        // withField returns false when the component has no such field, and `fn` has then not done
        // its work; failing here saves each command from checking that.
        if (!withField(c, name, fn)) fail(std::string(c.typeName()) + " has no field " + name);
    }

    // Why a player could not press (or type into) `g` at the centre of what is drawn for it,
    // laid out at the screenshot size and asked of the same hit test as the pointer; empty
    // when they could.
    std::string unreachable(GameObject& g, bool input) {
        // The layout is made afresh for each question, so it shows the canvas as it stands after
        // the commands before this one. The same metrics serve the layout and the on-screen check,
        // which keeps both in one scale.
        auto metrics = CanvasMetrics::fit(float(settings.shotWidth), float(settings.shotHeight));
        auto els = layoutCanvas(engine(), metrics);
        int i = elementOf(els, g);
        // A negative index means that the object has no element in the layout. An element without
        // the wanted control, a text input for `type` and a button otherwise, gets the same
        // answer.
        if (i < 0 || (input ? els[size_t(i)].input == nullptr : els[size_t(i)].button == nullptr))
            return "is not drawn on a canvas";
        const UiElement& e = els[size_t(i)];
        // All of it, as drawn: a control cut by the window edge is not one a player can trust.
        if (!wholeOnScreen(e, metrics)) return "is off screen";
        int top = pointerTarget(els, e.x, e.y);
        if (top != i) return "is covered by " + els[size_t(top)].object->path();
        return {};
    }

    // An OBJECT word: a path, a component, or the target of a reference field.
    Ref<GameObject> object(const Word& word) {
        // An unquoted word is tried as a component first and as a path only if its type is not
        // registered. An object named like a component type therefore needs quotes.
        if (!word.quoted) {
            if (auto cw = parseComponentWord(word.text)) {
                auto c = componentAt(*cw);
                if (cw->member.empty()) return c->gameObject().self();
                Ref<GameObject> target;
                // Tells two failures apart that both leave `target` empty: a field that is no
                // reference at all, and a reference that holds nothing.
                bool isRef = false;
                onField(*c, cw->member, [&](FieldRef f) {
                    if (auto* slot = std::get_if<RefSlot*>(&f)) {
                        isRef = true;
                        if (GameObject* g = objectOf((*slot)->get())) target = g->self();
                    }
                });
                if (!isRef) fail(word.text + " is not a reference field");
                if (!target) fail(word.text + " refers to nothing");
                return target;
            }
        }
        auto g = engine().findPath(word.text);
        if (!g) fail("no object " + word.text);
        return g;
    }

    // The one place where script commands step the engine, so goals are watched in each frame a
    // command runs.
    void runFrames(int64_t n) {
        if (n < 0) fail("a negative number of frames");
        for (int64_t i = 0; i < n; ++i) {
            engine().step();
            // The recording is asked for again after each step, because a frame may change the
            // scene and with it the recording that is current.
            goals.afterFrame(session->recorder().current());
        }
    }

    // Seconds of game time as whole frames, within what one command may run.
    int64_t framesOf(const std::string& cmd, float secs) const {
        // Worked out in double and compared with the limit before rounding, since a huge time such
        // as 1e30 seconds has no whole frame count an int64_t could hold. Rounding is to the
        // nearest frame: at 60 fps, 0.5 s gives 30 frames, 0.01 s gives 0.6 and so 1, and 0.008 s
        // gives 0.48 and so none.
        const double frames = static_cast<double>(secs) * settings.fps;
        if (frames > static_cast<double>(kMaxFramesPerCommand))
            fail(cmd + " takes at most " +
                 formatFloat(static_cast<float>(kMaxFramesPerCommand / settings.fps)) +
                 " seconds at " + std::to_string(settings.fps) + " fps");
        return std::llround(frames);
    }

    void registerCommands();
    void setUpCommands();
    void playCommands();
    void queryCommands();
};

// ---- set-up, before boot
void ScriptRunner::State::setUpCommands() {
    commands.add("seed", Phase::BeforeBoot, {Param::text("N")},
                 "seeds the one random source (default 1)", [this](const Args& a) {
                     auto v = console::parseInt(a[1].text);
                     // A negative number would wrap to a huge seed in the unsigned cast below.
                     if (!v || *v < 0) fail("seed must be a whole number >= 0");
                     settings.seed = static_cast<uint64_t>(*v);
                 });
    commands.add("fps", Phase::BeforeBoot, {Param::integer("N")},
                 "sets the headless frame rate (default 60)", [this](const Args& a) {
                     int v = a.integer(1);
                     // At least 1, because the rate is later divided by, for the length of a frame
                     // and for the longest `wait`.
                     if (v < 1 || v > 1000) fail("fps must be 1 to 1000");
                     settings.fps = v;
                 });
    // The network may come and go while the game runs, as on a phone.
    commands.add("net", Phase::Anywhere, {Param::choice({"on", "off"})},
                 "lets the run see a network or not (default off), at any point of the script",
                 [this](const Args& a) {
                     // Remembered even with no session yet: watchSession applies it at `boot`, and
                     // again to a match resumed after highlights.
                     network = a[1].text == "on";
                     if (session) engine().setNetworkOverride(*network);
                 });
    commands.add("prefs", Phase::BeforeBoot,
                 {Param::keyword({"set-int", "set-float", "set-string"}), Param::text("KEY"),
                  Param::text("VALUE")},
                 "saves a key before the game starts", [this](const Args& a) {
                     // Word 0 is the command itself, so the keyword is a[1], the key a[2] and the
                     // value a[3]. The keyword decides the type the value is read and stored as.
                     const std::string& sub = a[1].text;
                     const std::string& key = a[2].text;
                     if (sub == "set-int")
                         prefs.setInt(key, a.integer(3));
                     else if (sub == "set-float")
                         prefs.setFloat(key, a.number(3));
                     else
                         prefs.setString(key, a[3].text);
                 });
    commands.add("prefs", Phase::Anywhere, {Param::keyword({"get"}), Param::text("KEY")},
                 "prints a saved key", [this](const Args& a) {
                     const std::string& key = a[2].text;
                     auto v = prefs.get(key);
                     // Strings are shown quoted and numbers bare, so a saved string 5 cannot be
                     // taken for the number 5, nor a string that reads <absent> for a key that is
                     // missing.
                     std::string shown = "<absent>";
                     if (v) {
                         if (auto* i = std::get_if<int32_t>(&*v))
                             shown = std::to_string(*i);
                         else if (auto* f = std::get_if<float>(&*v))
                             shown = formatFloat(*f);
                         else
                             shown = quote(std::get<std::string>(*v));
                     }
                     emit("prefs " + key + " = " + shown);
                 });
    commands.setMisfit("prefs", "prefs takes set-int, set-float, set-string or get, and a key");
    commands.add("boot", Phase::BeforeBoot, {Param::integer("INDEX").orNothing()},
                 "builds the scene of that build index (default 0); no frame has run",
                 [this](const Args& a) {
                     int index = a.size() > 1 ? a.integer(1) : 0;
                     // The settings are copied into the session here, which is why `seed` and
                     // `fps` are refused once the game is booted.
                     EngineOptions options;
                     options.fps = settings.fps;
                     options.seed = settings.seed;
                     options.headless = true;
                     session = std::make_unique<GameSession>(options, prefs, settings.dataDir);
                     Engine& e = session->engine();
                     // Only an engine can say which scenes there are, so the session is built
                     // first. It is dropped again on a bad index, or the game would count as
                     // booted with no scene in it.
                     if (!e.hasScene(index)) {
                         session.reset();
                         fail("no scene with build index " + std::to_string(index));
                     }
                     // The callback, the network setting, the autopilot and the window size are
                     // all in place before e.boot, so the first scene already starts with them.
                     watchSession(*session);
                     session->autopilot().setEnabled(settings.autopilot);
                     // The same size unreachable() lays the canvas out at, so menu navigation and
                     // pointer checks agree on where things are.
                     session->navigator().setWindowSize(float(settings.shotWidth),
                                                        float(settings.shotHeight));
                     e.boot(index);
                 });
}

// ---- running, after boot
void ScriptRunner::State::playCommands() {
    const Param key = Param::choice("NAME", "key",
                                    {"Escape", "N", "Back", "Submit", "Next", "Previous", "MenuUp",
                                     "MenuDown", "MenuLeft", "MenuRight"});
    commands.add("autopilot", Phase::AfterBoot, {Param::choice({"on", "off"})},
                 "lets the player's car drive itself, or not",
                 [this](const Args& a) { session->autopilot().setEnabled(a[1].text == "on"); });
    // The same event the window sends when it loses or regains the player's attention.
    commands.add("focus", Phase::AfterBoot, {Param::choice({"lost", "gained"})},
                 "the window loses or regains the player's attention",
                 [this](const Args& a) { engine().setFocus(a[1].text == "gained"); });
    commands.add("frames", Phase::AfterBoot, {Param::integer("N")}, "runs N frames",
                 [this](const Args& a) {
                     const int n = a.integer(1);
                     // Checked here because runFrames itself has no upper limit.
                     if (n < 0 || n > kMaxFramesPerCommand)
                         fail("frames takes 0 to " + std::to_string(kMaxFramesPerCommand));
                     runFrames(n);
                 });
    commands.add("wait", Phase::AfterBoot, {Param::number("SECONDS")},
                 "runs the frames of that many seconds", [this](const Args& a) {
                     float secs = a.number(1);
                     // Refused before rounding: at 60 fps, -0.001 s would round to 0 frames and
                     // pass unnoticed.
                     if (secs < 0) fail("wait takes a time >= 0");
                     runFrames(framesOf("wait", secs));
                 });
    commands.add("load", Phase::AfterBoot, {Param::integer("INDEX")},
                 "loads the scene of that build index at the end of the next frame",
                 [this](const Args& a) {
                     int index = a.integer(1);
                     // Checked now, so that a wrong index is reported at this script line and not
                     // in the middle of a later frame.
                     if (!engine().hasScene(index))
                         fail("no scene with build index " + std::to_string(index));
                     engine().loadScene(index);
                 });
    commands.add("call", Phase::AfterBoot,
                 {Param::text("TYPE[i].OPERATION"), Param::text("ARG").orNothing()},
                 "runs an operation of a live component", [this](const Args& a) {
                     auto cw = parseComponentWord(a[1].text);
                     if (!cw || cw->member.empty()) fail("call takes TYPE[i].OPERATION");
                     // Looked up on the type before a component is sought, so a misspelt operation
                     // is reported as such even when none of that type is alive.
                     const OperationInfo* op = cw->type->findOperation(cw->member);
                     if (!op) fail(cw->type->name + " has no operation " + cw->member);
                     auto c = componentAt(*cw);
                     OpArg arg;
                     bool has = a.size() > 2;
                     // True in exactly the two wrong cases: the operation takes no argument and
                     // one is given (true == true), or it needs one and none is given (false ==
                     // false).
                     if ((op->arg == OpArgKind::None) == has)
                         fail(cw->member + (has ? " takes no argument" : " needs an argument"));
                     switch (op->arg) {
                         case OpArgKind::None:
                             break;
                         case OpArgKind::Int:
                             arg = readScalar<int32_t>(a, 2);
                             break;
                         case OpArgKind::Float:
                             arg = readScalar<float>(a, 2);
                             break;
                         case OpArgKind::Bool:
                             arg = readScalar<bool>(a, 2);
                             break;
                         case OpArgKind::String:
                             arg = readScalar<std::string>(a, 2);
                             break;
                     }
                     op->invoke(*c, arg);
                 });
    commands.add("click", Phase::AfterBoot, {Param::text("OBJECT")},
                 "presses a button at its centre, as a player would", [this](const Args& a) {
                     auto g = object(a[1]);
                     // The button is pressed directly further down, not through a pointer event,
                     // so these checks stand in for what would stop a player: an inactive object,
                     // a disabled button, or one that is off screen or covered.
                     if (!g->activeInHierarchy()) fail(a[1].text + " is not active");
                     auto b = g->getComponent<Button>();
                     if (!b) fail(a[1].text + " has no button");
                     if (!b->interactable) fail(a[1].text + " is not interactable");
                     if (auto why = unreachable(*g, false); !why.empty())
                         fail(a[1].text + " " + why);
                     b->press();
                 });
    commands.add(
        "tap", Phase::AfterBoot, {Param::text("\"LABEL\"")},
        "presses the button that reads LABEL, as a player would", [this](const Args& a) {
            const std::string& label = a[1].text;
            // Later objects draw over earlier ones: the last match a player can reach is pressed.
            std::vector<Ref<Button>> matches = buttonsReading(engine(), label);
            if (matches.empty()) fail("no active button reads " + quote(label));
            std::string why;
            // The first match a player can reach settles the matter. If it is not interactable the
            // command fails rather than pressing another button with the same label.
            for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
                std::string reason = unreachable((*it)->gameObject(), false);
                if (reason.empty()) {
                    if (!(*it)->interactable)
                        fail("the button reading " + quote(label) + " is not interactable");
                    (*it)->press();
                    return;
                }
                // Keeps the reason of the first match tried, the one drawn last, as the likeliest
                // to be the one the script meant.
                if (why.empty()) why = (*it)->gameObject().path() + " " + reason;
            }
            fail("the button reading " + quote(label) + " cannot be reached: " + why);
        });
    commands.add("type", Phase::AfterBoot, {Param::text("OBJECT"), Param::text("\"TEXT\"")},
                 "types TEXT into a text input, as a player would", [this](const Args& a) {
                     auto g = object(a[1]);
                     auto input = g->getComponent<TextInput>();
                     if (!input) fail(a[1].text + " has no text input");
                     if (!g->activeInHierarchy()) fail(a[1].text + " is not active");
                     // True asks for a text input where `click` and `tap` ask for a button; the
                     // rest of the reachability check is the same.
                     if (auto why = unreachable(*g, true); !why.empty())
                         fail(a[1].text + " " + why);
                     input->setText(a[2].text);
                 });
    commands.add("key", Phase::AfterBoot, {key}, "presses and releases a key",
                 [this](const Args& a) {
                     // No frame runs between the press and the release, nor after them; time
                     // passes only with a later command such as `frames` or `wait`.
                     engine().input().pressKey(a[1].text);
                     engine().input().releaseKey(a[1].text);
                 });
    commands.add("hold", Phase::AfterBoot, {key, Param::number("SECONDS")},
                 "holds a key down while the frames of that many seconds run",
                 [this](const Args& a) {
                     float secs = a.number(2);
                     if (secs < 0) fail("hold takes a time >= 0");
                     // Worked out before the key goes down, so a time that is too long fails
                     // without leaving the key pressed.
                     const int64_t frames = framesOf("hold", secs);
                     engine().input().pressKey(a[1].text);
                     runFrames(frames);
                     engine().input().releaseKey(a[1].text);
                 });
    commands.add(
        "axis", Phase::AfterBoot,
        {Param::choice("NAME", "axis", {"Horizontal", "Vertical", "Horizontal2", "Vertical2"}),
         Param::number("VALUE")},
        "sets an axis, -1 to 1, until set again", [this](const Args& a) {
            float v = a.number(2);
            // Values outside the range are refused, not clamped, so a script cannot believe it
            // steers harder than it does.
            if (v < -1 || v > 1) fail("an axis value is -1 to 1");
            engine().input().setAxis(a[1].text, v);
        });
    commands.add("set", Phase::AfterBoot, {Param::text("TYPE[i].FIELD"), Param::text("VALUE")},
                 "sets a number, bool or string field", [this](const Args& a) {
                     withFieldOf(a[1], "set takes TYPE[i].FIELD", [&](FieldRef f) {
                         std::visit(
                             [&](auto* p) {
                                 using T = std::remove_pointer_t<decltype(p)>;
                                 // The visitor gets a pointer to the field itself, so the
                                 // assignment writes straight into the component. A word that
                                 // cannot be read as the field's type throws before the
                                 // assignment, and the field keeps its old value.
                                 if constexpr (kScalarField<T>)
                                     *p = readScalar<T>(a, 2);
                                 else
                                     fail(a[1].text + " is not a number, bool or string field");
                             },
                             f);
                     });
                 });
    commands.add("place", Phase::AfterBoot,
                 {Param::text("OBJECT"), Param::keyword({"at"}), Param::text("OBJECT2")},
                 "moves an object to where another is", [this](const Args& a) {
                     auto g = object(a[1]);
                     auto other = object(a[3]);
                     // The position is copied once; the object does not follow the other
                     // afterwards.
                     g->transform().setPosition(other->transform().position());
                 });
    commands.add(
        "place", Phase::AfterBoot,
        {Param::text("OBJECT"), Param::number("X"), Param::number("Y"), Param::number("Z")},
        "moves an object to a point", [this](const Args& a) {
            auto g = object(a[1]);
            g->transform().setPosition({a.number(2), a.number(3), a.number(4)});
        });
    commands.add(
        "push", Phase::AfterBoot,
        {Param::text("OBJECT"), Param::number("VX"), Param::number("VY"), Param::number("VZ")},
        "sets the velocity of an object's physics body", [this](const Args& a) {
            auto g = object(a[1]);
            // False means that there is no body to set, which would otherwise pass silently and
            // leave the script waiting for a movement that never comes.
            if (!GameSession::setBodyVelocity(*g, {a.number(2), a.number(3), a.number(4)}))
                fail(a[1].text + " has no physics body");
        });
    commands.add("screenshot", Phase::AfterBoot, {Param::text("FILE")},
                 "draws the frame off screen at --size into a PNG file", [this](const Args& a) {
                     // Kept after the first use and shared by later screenshots, so a script that
                     // takes none never pays for a renderer.
                     if (!shots) shots = std::make_unique<OffscreenRenderer>();
                     std::string error;
                     if (!shots->screenshot(engine(), a[1].text, settings.shotWidth,
                                            settings.shotHeight, error))
                         fail("screenshot: " + error);
                     emit("screenshot: " + a[1].text + " " + std::to_string(settings.shotWidth) +
                          "x" + std::to_string(settings.shotHeight));
                 });
    commands.add(
        "replay", Phase::AfterBoot, {Param::keyword({"save"}), Param::text("FILE")},
        "writes the recording of the scene in play so far to a file", [this](const Args& a) {
            const InputRecording& r = recording();
            std::string error;
            // The file holds the scene from its start up to the last frame run; frames that come
            // later need another save.
            if (!saveRecording(r, a[2].text, error)) fail("replay save: " + error);
            emit("replay: saved " + a[2].text + ", " + std::to_string(r.frameCount()) + " frames");
        });
    commands.add("replay", Phase::AfterBoot, {Param::keyword({"state"})},
                 "prints the frames recorded and the physics state hash", [this](const Args&) {
                     // The count is passed as both the frame and the total, so the line reads
                     // "frame N of N". That is the form replayHeadless returns for the last frame
                     // of a recording, so the two lines can be compared to see whether a replay
                     // ends in the same state.
                     const uint32_t n = recording().frameCount();
                     emit(replayStateLine(n, n, session->physics().stateHash()));
                 });
    commands.setMisfit("replay", "replay takes save FILE or state");
    // The ad commands get a function and not the SDKs themselves: no session exists when they are
    // registered, and highlights later put another in its place.
    addAdCommands(
        commands, [this]() -> OfflineSdks& { return session->sdks(); },
        [this](const std::string& l) { emit(l); });
}

// ---- anywhere
void ScriptRunner::State::queryCommands() {
    commands.add("help", Phase::Anywhere, {Param::text("COMMAND").orNothing()},
                 "lists the commands (or the forms of one) with what each does",
                 [this](const Args& a) {
                     const std::string only = a.size() > 1 ? a[1].text : "";
                     size_t width = 0;
                     for (const auto& f : commands.forms())
                         if (only.empty() || f.name == only)
                             width = std::max(width, f.usage().size());
                     // A width still at 0 means that no form matched the name, so this is also the
                     // check for an unknown command.
                     if (width == 0) fail("unknown command " + only);
                     for (const auto& f : commands.forms())
                         if (only.empty() || f.name == only) {
                             std::string usage = f.usage();
                             // Pads each usage with spaces to the longest one listed, so the
                             // descriptions line up in a column.
                             usage.resize(width, ' ');
                             emit("help: " + usage + "  " + f.about);
                         }
                 });
    // `get` has two forms of one word each, so counting words cannot tell them apart. The `fits`
    // test claims words that name a field, such as `TYPE[i].FIELD`, and leaves `TYPE[i]`, paths
    // and quoted words to the object form below.
    commands
        .add("get", Phase::Anywhere, {Param::text("TYPE[i].FIELD")}, "prints a field",
             [this](const Args& a) {
                 // The usage text can be empty because `fits` has already seen that the word names
                 // a field.
                 withFieldOf(a[1], {},
                             [&](FieldRef f) { emit(a[1].text + " = " + formatField(f)); });
             })
        .fits = [](const std::vector<Word>& w) { return w.size() > 1 && isFieldWord(w[1]); };
    commands.add("get", Phase::Anywhere, {Param::text("OBJECT")},
                 "prints an object: its path, whether it is active, its position and text",
                 [this](const Args& a) { emit(console::describeObject(*object(a[1]))); });
    // Taken from the log's own list, so a new subsystem can be shown and hidden without a change
    // here.
    std::vector<std::string> tags;
    for (Subsystem sub : log::subsystems()) tags.emplace_back(log::name(sub));
    commands.add("log", Phase::Anywhere,
                 {Param::choice("TAG", "subsystem", tags), Param::choice({"on", "off"})},
                 "shows or hides the log lines of a subsystem (play's are hidden at first)",
                 [this](const Args& a) {
                     // Only the sink looks at this set. Lines logged while a subsystem is hidden
                     // are dropped, not kept for later, and what the commands print is not
                     // affected.
                     for (Subsystem sub : log::subsystems()) {
                         if (log::name(sub) != a[1].text) continue;
                         if (a[2].text == "on")
                             hiddenLogs.erase(sub);
                         else
                             hiddenLogs.insert(sub);
                     }
                 });
    commands.add("timescale", Phase::Anywhere, {}, "prints the game time scale",
                 [this](const Args&) {
                     // Before boot there is no engine to ask, and the scale is given as 1.
                     emit("timescale = " + formatFloat(session ? engine().timeScale() : 1.0f));
                 });
    commands.add("scene", Phase::Anywhere, {}, "prints the active scene's build index and name",
                 [this](const Args&) {
                     if (!session)
                         emit("scene = none");
                     else
                         emit("scene = " + std::to_string(engine().activeSceneIndex()) + " " +
                              engine().activeSceneName());
                 });
    commands.add("dump", Phase::Anywhere, {Param::text("OBJECT").orNothing()},
                 "prints the tree of objects under OBJECT, else every root", [this](const Args& a) {
                     // A std::function, because the lambda has to call itself by name for the
                     // children. The depth sets the indent: two spaces a level, so a grandchild
                     // starts with four.
                     std::function<void(GameObject&, int)> show = [&](GameObject& g, int depth) {
                         std::string text(static_cast<size_t>(depth) * 2, ' ');
                         text += g.name() + " active=" + (g.activeSelf() ? "true" : "false") + " [";
                         bool first = true;
                         for (const auto& c : g.components()) {
                             if (!c->alive()) continue;
                             text += (first ? "" : ", ") + std::string(c->typeName());
                             first = false;
                         }
                         text += "]";
                         if (auto l = g.getComponent<TextLabel>())
                             text += " text=" + quote(l->text);
                         emit(text);
                         // The tree below an inactive object is out of play.
                         if (!g.activeSelf()) return;
                         for (const auto& ch : g.transform().children()) show(*ch, depth + 1);
                     };
                     // Naming an object before boot fails in object(), whereas a bare `dump` has
                     // no roots to show and prints nothing.
                     if (a.size() > 1)
                         show(*object(a[1]), 0);
                     else if (session)
                         for (auto& r : engine().roots()) show(*r, 0);
                 });
    commands.add("expect", Phase::Anywhere,
                 {Param::text("TYPE[i].FIELD"), Param::keyword({"=="}), Param::text("VALUE")},
                 "fails the script unless the field holds VALUE", [this](const Args& a) {
                     const std::string& v = a[3].text;
                     withFieldOf(a[1], "expect ... == takes TYPE[i].FIELD", [&](FieldRef f) {
                         bool ok = std::visit(
                             [&](auto* p) {
                                 using T = std::remove_pointer_t<decltype(p)>;
                                 if constexpr (kScalarField<T>) {
                                     // VALUE is read as the field's own type and compared as such,
                                     // so `1` and `1.0` are the same to a float field. The
                                     // comparison of floats is exact, with no tolerance. A VALUE
                                     // that cannot be read is a script error, not a failed
                                     // expectation.
                                     return readScalar<T>(a, 3) == *p;
                                 } else if constexpr (std::is_same_v<T, RefSlot>) {
                                     // For a reference, VALUE is the path of the object it leads
                                     // to, or `none` for a reference that leads to no object.
                                     GameObject* g = objectOf(p->get());
                                     return v == "none" ? g == nullptr : (g && g->path() == v);
                                 } else {
                                     // Other field types are compared as text, in the form `get`
                                     // prints them, so its output can be copied into a script.
                                     return formatField(f) == v;
                                 }
                             },
                             f);
                         if (!ok)
                             throw ExpectFailed{a[1].text + " == " + v + ", got " + formatField(f)};
                     });
                 });
    commands.add("expect", Phase::Anywhere,
                 {Param::text("OBJECT"), Param::keyword({"active", "inactive"})},
                 "fails the script unless the object is active (or inactive) in the hierarchy",
                 [this](const Args& a) {
                     auto g = object(a[1]);
                     bool want = a[2].text == "active";
                     // Counts the parents too: an object that is itself switched on is still
                     // inactive under an inactive parent. `dump` shows the object's own switch
                     // instead, so the two can differ.
                     if (g->activeInHierarchy() != want)
                         throw ExpectFailed{a[1].text + " " + a[2].text + ", got " +
                                            (want ? "inactive" : "active")};
                 });
    commands.add("expect", Phase::Anywhere,
                 {Param::text("OBJECT"), Param::keyword({"text"}), Param::text("\"TEXT\"")},
                 "fails the script unless the object's label reads TEXT", [this](const Args& a) {
                     auto g = object(a[1]);
                     auto l = g->getComponent<TextLabel>();
                     // A missing label is a mistake in the script and ends it with status 2; a
                     // label with other text is a failed expectation, status 1.
                     if (!l) fail(a[1].text + " has no text label");
                     if (l->text != a[3].text)
                         throw ExpectFailed{a[1].text + " text " + quote(a[3].text) + ", got " +
                                            quote(l->text)};
                 });
    // Where play leaves an object depends on every bit of tuning; a script asks only whether it
    // is near where it should be.
    commands.add("expect", Phase::Anywhere,
                 {Param::text("OBJECT"), Param::keyword({"near"}), Param::number("X"),
                  Param::number("Y"), Param::number("Z"), Param::number("R")},
                 "fails unless OBJECT is within R of the point X Y Z", [this](const Args& a) {
                     auto g = object(a[1]);
                     const Vec3 want{a.number(3), a.number(4), a.number(5)};
                     const float r = a.number(6);
                     // No distance is below zero, so a negative R could never be met and is
                     // reported as a script error.
                     if (r < 0) fail("expect ... near takes a distance >= 0");
                     const Vec3 at = g->transform().position();
                     // The edge counts as near: with R 2, an object exactly 2 away passes, as 2 >
                     // 2 is false.
                     if (distance(at, want) > r)
                         throw ExpectFailed{a[1].text + " near " + console::formatVec(want) +
                                            " within " + formatFloat(r) + ", got " +
                                            console::formatVec(at)};
                 });
    commands.setMisfit("expect",
                       "expect takes FIELD == VALUE, OBJECT active|inactive, OBJECT text "
                       "\"TEXT\" or OBJECT near X Y Z R");
}

// Runs once, from the constructor, before there is a session. Handlers therefore look up the
// session when they run and must not hold on to it from here.
void ScriptRunner::State::registerCommands() {
    setUpCommands();
    playCommands();
    queryCommands();
}

ScriptRunner::ScriptRunner(PrefsStore& prefs, Settings settings, std::ostream& out,
                           std::ostream& err)
    : s_(std::make_unique<State>(prefs, settings, out, err)) {
    // The table is filled before the sink is installed, so the sink never meets a runner that is
    // half set up.
    s_->registerCommands();
    // Log lines join the command output through emit, so both carry frame numbers and stay in
    // order. The sink captures this runner, which must therefore put the old sink back before it
    // goes away.
    s_->previousSink = log::setSink([this](LogLevel level, Subsystem from, std::string_view text) {
        if (s_->hiddenLogs.count(from)) return;
        s_->emit((level == LogLevel::Error ? "error: " : "log: ") + std::string(text));
    });
}

ScriptRunner::~ScriptRunner() {
    // The session goes first, for two reasons. Its teardown may log, and the sink still needs the
    // state to write that. It may also be running on `resumedPrefs`, which is declared after it
    // and would be destroyed before it if both were left to the state's own destructor.
    s_->session.reset();
    log::setSink(std::move(s_->previousSink));
}

const console::CommandTable& ScriptRunner::commands() const {
    return s_->commands;
}

// Returns 0 when the script ran to its end, 1 for a failed expectation and 2 for a script error;
// the first of either stops it.
int ScriptRunner::run(std::istream& script) {
    std::string text;
    int status = 0;
    while (std::getline(script, text)) {
        // Counted before anything else is done with the line, so blank lines and comments count
        // too and an error gives the line number an editor shows.
        s_->line++;
        auto lexed = console::lexLine(text);
        try {
            if (lexed.error) fail(*lexed.error);
            if (lexed.words.empty()) continue;
            // Whether a session exists is asked anew for each line, since a `boot` changes which
            // commands the table lets through.
            s_->commands.execute(lexed.words, s_->session != nullptr);
            // Inside the try, so an error raised while the match is brought back is still reported
            // against the line whose press asked for the highlights.
            s_->runHighlights();
        } catch (const ScriptError& e) {
            // The transcript is flushed before the error is written, so the two come in the right
            // order when both streams end up in one place.
            s_->out.flush();
            s_->err << "script error at line " << s_->line << ": "
                    << console::escapeControls(e.message) << "\n";
            status = 2;
            break;
        } catch (const ExpectFailed& e) {
            std::string msg =
                "expect failed at line " + std::to_string(s_->line) + ": " + e.message;
            // A failed expectation goes into the transcript with its frame number as well as to
            // the error stream; a script error goes to the error stream only.
            s_->emit(msg);
            s_->out.flush();
            s_->err << console::escapeControls(msg) << "\n";
            status = 1;
            break;
        }
    }
    s_->session.reset();  // quit hooks and teardown, still logged with frame numbers
    s_->out.flush();
    return status;
}

}  // namespace cs
