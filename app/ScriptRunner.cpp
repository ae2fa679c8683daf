#include "app/ScriptRunner.h"

#include <cmath>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>

#include "app/AdConsole.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/UiQuery.h"
#include "app/ValueFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"

namespace cs {

using console::formatFloat;
using console::formatVec;
using console::quote;
using console::Word;

namespace {

// One command runs at most this many frames: over four hours of game time at 60 fps, and a few
// minutes of real time headless, where a typo such as `wait 1e30` would otherwise run for days.
constexpr int32_t kMaxFramesPerCommand = 1'000'000;

struct ScriptError {
    std::string message;
};
struct ExpectFailed {
    std::string message;
};

[[noreturn]] void fail(std::string message) {
    throw ScriptError{std::move(message)};
}

// A field found by name, read through pointers into the live component.
struct FieldHandle {
    enum class Kind {
        None,
        Int,
        Float,
        Bool,
        String,
        Vec,
        IntList,
        FloatList,
        StringList,
        Ref,
        RefList
    };
    Kind kind = Kind::None;
    void* ptr = nullptr;
    std::shared_ptr<Object> ref;
    std::vector<std::shared_ptr<Object>> refs;
};

class FieldFinder final : public FieldVisitor {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    FieldHandle found;

    void visit(const char* n, int32_t& v) override { take(n, FieldHandle::Kind::Int, &v); }
    void visit(const char* n, float& v) override { take(n, FieldHandle::Kind::Float, &v); }
    void visit(const char* n, bool& v) override { take(n, FieldHandle::Kind::Bool, &v); }
    void visit(const char* n, std::string& v) override { take(n, FieldHandle::Kind::String, &v); }
    void visit(const char* n, Vec3& v) override { take(n, FieldHandle::Kind::Vec, &v); }
    void visit(const char* n, std::vector<int32_t>& v) override {
        take(n, FieldHandle::Kind::IntList, &v);
    }
    void visit(const char* n, std::vector<float>& v) override {
        take(n, FieldHandle::Kind::FloatList, &v);
    }
    void visit(const char* n, std::vector<std::string>& v) override {
        take(n, FieldHandle::Kind::StringList, &v);
    }
    void visit(const char* n, RefSlot& slot) override {
        if (take(n, FieldHandle::Kind::Ref, nullptr)) found.ref = slot.get();
    }
    void visit(const char* n, RefListSlot& list) override {
        if (!take(n, FieldHandle::Kind::RefList, nullptr)) return;
        for (size_t i = 0; i < list.size(); ++i) found.refs.push_back(list.get(i));
    }

private:
    bool take(const char* n, FieldHandle::Kind kind, void* p) {
        if (found.kind != FieldHandle::Kind::None || name_ != n) return false;
        found.kind = kind;
        found.ptr = p;
        return true;
    }
    std::string_view name_;
};

GameObject* objectOf(const std::shared_ptr<Object>& o) {
    if (!o || !o->alive()) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o.get())) return g;
    if (auto* c = dynamic_cast<Component*>(o.get())) return &c->gameObject();
    return nullptr;
}

std::string formatRef(const std::shared_ptr<Object>& o) {
    GameObject* g = objectOf(o);
    return g ? console::describeObject(*g) : "none";
}

std::string formatField(const FieldHandle& f) {
    using K = FieldHandle::Kind;
    auto list = [](const auto& v, auto fmt) {
        std::string s = "[" + std::to_string(v.size()) + "]";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : " ") + fmt(v[i]);
        return s;
    };
    switch (f.kind) {
        case K::Int:
            return std::to_string(*static_cast<int32_t*>(f.ptr));
        case K::Float:
            return formatFloat(*static_cast<float*>(f.ptr));
        case K::Bool:
            return *static_cast<bool*>(f.ptr) ? "true" : "false";
        case K::String:
            return quote(*static_cast<std::string*>(f.ptr));
        case K::Vec:
            return formatVec(*static_cast<Vec3*>(f.ptr));
        case K::IntList:
            return list(*static_cast<std::vector<int32_t>*>(f.ptr),
                        [](int32_t x) { return std::to_string(x); });
        case K::FloatList:
            return list(*static_cast<std::vector<float>*>(f.ptr),
                        [](float x) { return formatFloat(x); });
        case K::StringList:
            return list(*static_cast<std::vector<std::string>*>(f.ptr),
                        [](const std::string& x) { return quote(x); });
        case K::Ref:
            return formatRef(f.ref);
        case K::RefList:
            return list(f.refs, [](const std::shared_ptr<Object>& o) {
                GameObject* g = objectOf(o);
                return g ? g->path() : std::string("none");
            });
        case K::None:
            break;
    }
    return "?";
}

// `TYPE`, `TYPE[i]`, `TYPE[i].MEMBER`, `TYPE.MEMBER` with TYPE a registered component type.
struct ComponentWord {
    const ComponentTypeInfo* type = nullptr;
    int index = 0;
    std::string indexText;  // as written, for echoing
    std::string member;
};

std::optional<ComponentWord> parseComponentWord(std::string_view word) {
    auto form = console::splitComponentWord(word);
    if (!form) return std::nullopt;
    const ComponentTypeInfo* type = TypeRegistry::instance().find(std::string(form->type));
    if (!type) return std::nullopt;
    ComponentWord w;
    w.type = type;
    if (form->index) {
        w.indexText = *form->index;
        auto i = console::parseInt(w.indexText);
        if (!i) fail("bad index in '" + std::string(word) + "'");
        w.index = *i;
    }
    w.member = form->member;
    return w;
}

}  // namespace

struct ScriptRunner::State {
    PrefsStore& prefs;
    Settings settings;
    std::ostream& out;
    std::ostream& err;
    std::optional<bool> network;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<OffscreenRenderer> shots;  // made by the first screenshot
    log::Sink previousSink;
    int line = 0;

    State(PrefsStore& p, Settings s, std::ostream& o, std::ostream& e)
        : prefs(p), settings(s), out(o), err(e) {}

    Engine& engine() {
        if (!session) fail("not booted");
        return session->engine();
    }
    uint64_t frames() const { return session ? session->engine().frameCount() : 0; }

    Ref<Component> componentAt(const ComponentWord& w) {
        int seen = 0;
        for (const auto& c : engine().liveComponents())
            if (c->alive() && w.type->isInstance(*c) && seen++ == w.index) return Ref<Component>(c);
        fail("no live " + w.type->name + "[" + std::to_string(w.index) + "]");
    }

    FieldHandle fieldOf(Component& c, const std::string& name) {
        FieldFinder finder(name);
        c.fields(finder);
        if (finder.found.kind == FieldHandle::Kind::None)
            fail(std::string(c.typeName()) + " has no field " + name);
        return finder.found;
    }

    // Why a player could not press (or type into) `g` at the centre of what is drawn for it,
    // laid out at the screenshot size and asked of the same hit test as the pointer; empty
    // when they could.
    std::string unreachable(GameObject& g, bool input) {
        auto els = layoutCanvas(
            engine(), CanvasMetrics::fit(float(settings.shotWidth), float(settings.shotHeight)));
        int i = elementOf(els, g);
        if (i < 0 || (input ? els[size_t(i)].input == nullptr : els[size_t(i)].button == nullptr))
            return "is not drawn on a canvas";
        const UiElement& e = els[size_t(i)];
        if (e.x < 0 || e.y < 0 || e.x >= float(settings.shotWidth) ||
            e.y >= float(settings.shotHeight))
            return "is off screen";
        int top = pointerTarget(els, e.x, e.y);
        if (top != i) return "is covered by " + els[size_t(top)].object->path();
        return {};
    }

    // An OBJECT word: a path, a component, or the target of a reference field.
    Ref<GameObject> object(const Word& word) {
        if (!word.quoted) {
            if (auto cw = parseComponentWord(word.text)) {
                auto c = componentAt(*cw);
                if (cw->member.empty()) return c->gameObject().self();
                FieldHandle f = fieldOf(*c, cw->member);
                if (f.kind != FieldHandle::Kind::Ref) fail(word.text + " is not a reference field");
                GameObject* g = objectOf(f.ref);
                if (!g) fail(word.text + " refers to nothing");
                return g->self();
            }
        }
        auto g = engine().findPath(word.text);
        if (!g) fail("no object " + word.text);
        return g;
    }
};

ScriptRunner::ScriptRunner(PrefsStore& prefs, Settings settings, std::ostream& out,
                           std::ostream& err)
    : s_(std::make_unique<State>(prefs, settings, out, err)) {
    s_->previousSink = log::setSink([this](LogLevel level, std::string_view text) {
        emit((level == LogLevel::Error ? "error: " : "log: ") + std::string(text));
    });
}

ScriptRunner::~ScriptRunner() {
    s_->session.reset();
    log::setSink(std::move(s_->previousSink));
}

void ScriptRunner::emit(const std::string& line) {
    s_->out << "[" << s_->frames() << "] " << console::escapeControls(line) << "\n";
}

int ScriptRunner::run(std::istream& script) {
    std::string text;
    int status = 0;
    while (std::getline(script, text)) {
        s_->line++;
        auto lexed = console::lexLine(text);
        try {
            if (lexed.error) fail(*lexed.error);
            if (lexed.words.empty()) continue;
            execute(lexed.words);
        } catch (const ScriptError& e) {
            s_->out.flush();
            s_->err << "script error at line " << s_->line << ": "
                    << console::escapeControls(e.message) << "\n";
            status = 2;
            break;
        } catch (const ExpectFailed& e) {
            std::string msg =
                "expect failed at line " + std::to_string(s_->line) + ": " + e.message;
            emit(msg);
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

void ScriptRunner::execute(const std::vector<Word>& w) {
    State& s = *s_;
    const std::string& cmd = w[0].text;
    auto argc = [&](size_t lo, size_t hi) {
        if (w.size() - 1 < lo || w.size() - 1 > hi)
            fail(
                cmd + " takes " +
                (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                " argument(s)");
    };
    auto beforeBoot = [&] {
        if (s.session) fail(cmd + " must come before boot");
    };
    auto afterBoot = [&] {
        if (!s.session) fail(cmd + " must come after boot");
    };
    auto intArg = [&](size_t i) {
        auto v = console::parseInt(w[i].text);
        if (!v) fail("'" + w[i].text + "' is not a whole number");
        return *v;
    };
    auto floatArg = [&](size_t i) {
        auto v = console::parseFloat(w[i].text);
        if (!v || !std::isfinite(*v)) fail("'" + w[i].text + "' is not a number");
        return *v;
    };
    auto runFrames = [&](int64_t n) {
        if (n < 0) fail("a negative number of frames");
        for (int64_t i = 0; i < n; ++i) s.engine().step();
    };
    // Seconds of game time as whole frames, within what one command may run.
    auto framesOf = [&](float secs) {
        const double frames = static_cast<double>(secs) * s.settings.fps;
        if (frames > static_cast<double>(kMaxFramesPerCommand))
            fail(cmd + " takes at most " +
                 formatFloat(static_cast<float>(kMaxFramesPerCommand / s.settings.fps)) +
                 " seconds at " + std::to_string(s.settings.fps) + " fps");
        return std::llround(frames);
    };
    auto keyName = [&](const std::string& k) {
        if (k != "Escape" && k != "N") fail("unknown key " + k + " (Escape, N)");
        return k;
    };

    // ---- set-up, before boot
    if (cmd == "seed") {
        argc(1, 1);
        beforeBoot();
        auto v = console::parseInt(w[1].text);
        if (!v || *v < 0) fail("seed must be a whole number >= 0");
        s.settings.seed = static_cast<uint64_t>(*v);
    } else if (cmd == "fps") {
        argc(1, 1);
        beforeBoot();
        int v = intArg(1);
        if (v < 1 || v > 1000) fail("fps must be 1 to 1000");
        s.settings.fps = v;
    } else if (cmd == "net") {
        argc(1, 1);
        beforeBoot();
        if (w[1].text == "on")
            s.network = true;
        else if (w[1].text == "off")
            s.network = false;
        else
            fail("net takes on or off");
    } else if (cmd == "prefs") {
        if (w.size() < 3) fail("prefs takes set-int, set-float, set-string or get, and a key");
        const std::string& sub = w[1].text;
        const std::string& key = w[2].text;
        if (sub == "get") {
            argc(2, 2);
            auto v = s.prefs.get(key);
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
            return;
        }
        argc(3, 3);
        beforeBoot();
        if (sub == "set-int")
            s.prefs.setInt(key, intArg(3));
        else if (sub == "set-float")
            s.prefs.setFloat(key, floatArg(3));
        else if (sub == "set-string")
            s.prefs.setString(key, w[3].text);
        else
            fail("unknown prefs command " + sub);
    } else if (cmd == "boot") {
        argc(0, 1);
        beforeBoot();
        int index = w.size() > 1 ? intArg(1) : 0;
        EngineOptions options;
        options.fps = s.settings.fps;
        options.seed = s.settings.seed;
        options.headless = true;
        s.session = std::make_unique<GameSession>(options, s.prefs, s.settings.dataDir);
        Engine& e = s.session->engine();
        e.setNetworkOverride(s.network.value_or(false));
        if (!e.hasScene(index)) {
            s.session.reset();
            fail("no scene with build index " + std::to_string(index));
        }
        e.setSceneLoadedCallback([this](int i, const std::string& name) {
            emit("scene: " + std::to_string(i) + " " + name);
        });
        s.session->autopilot().setEnabled(s.settings.autopilot);
        e.boot(index);

        // ---- running
    } else if (cmd == "screenshot") {
        argc(1, 1);
        afterBoot();
        if (!s.shots) s.shots = std::make_unique<OffscreenRenderer>();
        std::string error;
        if (!s.shots->screenshot(s.engine(), w[1].text, s.settings.shotWidth, s.settings.shotHeight,
                                 error))
            fail("screenshot: " + error);
        emit("screenshot: " + w[1].text + " " + std::to_string(s.settings.shotWidth) + "x" +
             std::to_string(s.settings.shotHeight));
    } else if (cmd == "frames") {
        argc(1, 1);
        afterBoot();
        const int n = intArg(1);
        if (n < 0 || n > kMaxFramesPerCommand)
            fail("frames takes 0 to " + std::to_string(kMaxFramesPerCommand));
        runFrames(n);
    } else if (cmd == "wait") {
        argc(1, 1);
        afterBoot();
        float secs = floatArg(1);
        if (secs < 0) fail("wait takes a time >= 0");
        runFrames(framesOf(secs));
    } else if (cmd == "load") {
        argc(1, 1);
        afterBoot();
        int index = intArg(1);
        if (!s.engine().hasScene(index)) fail("no scene with build index " + std::to_string(index));
        s.engine().loadScene(index);
    } else if (cmd == "call") {
        argc(1, 2);
        afterBoot();
        auto cw = parseComponentWord(w[1].text);
        if (!cw || cw->member.empty()) fail("call takes TYPE[i].OPERATION");
        const OperationInfo* op = cw->type->findOperation(cw->member);
        if (!op) fail(cw->type->name + " has no operation " + cw->member);
        auto c = s.componentAt(*cw);
        OpArg arg;
        bool has = w.size() > 2;
        if ((op->arg == OpArgKind::None) == has)
            fail(cw->member + (has ? " takes no argument" : " needs an argument"));
        switch (op->arg) {
            case OpArgKind::None:
                break;
            case OpArgKind::Int:
                arg = intArg(2);
                break;
            case OpArgKind::Float:
                arg = floatArg(2);
                break;
            case OpArgKind::Bool: {
                auto b = console::parseBool(w[2].text);
                if (!b) fail("'" + w[2].text + "' is not true or false");
                arg = *b;
                break;
            }
            case OpArgKind::String:
                arg = w[2].text;
                break;
        }
        op->invoke(*c, arg);
    } else if (cmd == "click") {
        argc(1, 1);
        afterBoot();
        auto g = s.object(w[1]);
        if (!g->activeInHierarchy()) fail(w[1].text + " is not active");
        auto b = g->getComponent<Button>();
        if (!b) fail(w[1].text + " has no button");
        if (!b->interactable) fail(w[1].text + " is not interactable");
        if (auto why = s.unreachable(*g, false); !why.empty()) fail(w[1].text + " " + why);
        b->press();
    } else if (cmd == "tap") {
        argc(1, 1);
        afterBoot();
        // Later objects draw over earlier ones: the last match a player can reach is pressed.
        std::vector<Ref<Button>> matches = buttonsReading(s.engine(), w[1].text);
        if (matches.empty()) fail("no active button reads " + quote(w[1].text));
        std::string why;
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            std::string reason = s.unreachable((*it)->gameObject(), false);
            if (reason.empty()) {
                if (!(*it)->interactable)
                    fail("the button reading " + quote(w[1].text) + " is not interactable");
                (*it)->press();
                return;
            }
            if (why.empty()) why = (*it)->gameObject().path() + " " + reason;
        }
        fail("the button reading " + quote(w[1].text) + " cannot be reached: " + why);
    } else if (cmd == "type") {
        argc(2, 2);
        afterBoot();
        auto g = s.object(w[1]);
        auto input = g->getComponent<TextInput>();
        if (!input) fail(w[1].text + " has no text input");
        if (!g->activeInHierarchy()) fail(w[1].text + " is not active");
        if (auto why = s.unreachable(*g, true); !why.empty()) fail(w[1].text + " " + why);
        input->setText(w[2].text);
    } else if (cmd == "key") {
        argc(1, 1);
        afterBoot();
        auto k = keyName(w[1].text);
        s.engine().input().pressKey(k);
        s.engine().input().releaseKey(k);
    } else if (cmd == "hold") {
        argc(2, 2);
        afterBoot();
        auto k = keyName(w[1].text);
        float secs = floatArg(2);
        if (secs < 0) fail("hold takes a time >= 0");
        const int64_t frames = framesOf(secs);
        s.engine().input().pressKey(k);
        runFrames(frames);
        s.engine().input().releaseKey(k);
    } else if (cmd == "axis") {
        argc(2, 2);
        afterBoot();
        const std::string& name = w[1].text;
        if (name != "Horizontal" && name != "Vertical" && name != "Horizontal2" &&
            name != "Vertical2")
            fail("unknown axis " + name + " (Horizontal, Vertical, Horizontal2, Vertical2)");
        float v = floatArg(2);
        if (v < -1 || v > 1) fail("an axis value is -1 to 1");
        s.engine().input().setAxis(name, v);
    } else if (cmd == "set") {
        argc(2, 2);
        afterBoot();
        auto cw = parseComponentWord(w[1].text);
        if (!cw || cw->member.empty()) fail("set takes TYPE[i].FIELD");
        auto c = s.componentAt(*cw);
        FieldHandle f = s.fieldOf(*c, cw->member);
        using K = FieldHandle::Kind;
        const std::string& v = w[2].text;
        if (f.kind == K::Int)
            *static_cast<int32_t*>(f.ptr) = intArg(2);
        else if (f.kind == K::Float)
            *static_cast<float*>(f.ptr) = floatArg(2);
        else if (f.kind == K::Bool) {
            auto b = console::parseBool(v);
            if (!b) fail("'" + v + "' is not true or false");
            *static_cast<bool*>(f.ptr) = *b;
        } else if (f.kind == K::String)
            *static_cast<std::string*>(f.ptr) = v;
        else
            fail(w[1].text + " is not a number, bool or string field");
    } else if (cmd == "place") {
        afterBoot();
        if (w.size() == 4 && w[2].text == "at" && !w[2].quoted) {
            auto g = s.object(w[1]);
            auto other = s.object(w[3]);
            g->transform().setPosition(other->transform().position());
        } else {
            argc(4, 4);
            auto g = s.object(w[1]);
            g->transform().setPosition({floatArg(2), floatArg(3), floatArg(4)});
        }
    } else if (cmd == "focus") {
        argc(1, 1);
        afterBoot();
        // The same event the window sends when it loses or regains the player's attention.
        if (w[1].text != "lost" && w[1].text != "gained") fail("focus takes lost or gained");
        s.engine().setFocus(w[1].text == "gained");
    } else if (cmd == "autopilot") {
        argc(1, 1);
        afterBoot();
        if (w[1].text != "on" && w[1].text != "off") fail("autopilot takes on or off");
        s.session->autopilot().setEnabled(w[1].text == "on");
    } else if (cmd == "push") {
        argc(4, 4);
        afterBoot();
        auto g = s.object(w[1]);
        if (!GameSession::setBodyVelocity(*g, {floatArg(2), floatArg(3), floatArg(4)}))
            fail(w[1].text + " has no physics body");

    } else if (cmd == "ad") {
        argc(1, 1);
        afterBoot();
        std::vector<std::string> lines;
        std::string error;
        if (!adCommand(s.session->sdks(), w[1].text, lines, error)) fail(error);
        for (const auto& l : lines) emit(l);

        // ---- anywhere
    } else if (cmd == "get") {
        argc(1, 1);
        if (!w[1].quoted)
            if (auto cw = parseComponentWord(w[1].text); cw && !cw->member.empty()) {
                auto c = s.componentAt(*cw);
                FieldHandle f = s.fieldOf(*c, cw->member);
                emit(w[1].text + " = " + formatField(f));
                return;
            }
        auto g = s.object(w[1]);
        emit(console::describeObject(*g));
    } else if (cmd == "timescale") {
        argc(0, 0);
        emit("timescale = " + formatFloat(s.session ? s.engine().timeScale() : 1.0f));
    } else if (cmd == "scene") {
        argc(0, 0);
        if (!s.session)
            emit("scene = none");
        else
            emit("scene = " + std::to_string(s.engine().activeSceneIndex()) + " " +
                 s.engine().activeSceneName());
    } else if (cmd == "dump") {
        argc(0, 1);
        std::function<void(GameObject&, int)> show = [&](GameObject& g, int depth) {
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += g.name() + " active=" + (g.activeSelf() ? "true" : "false") + " [";
            bool first = true;
            for (const auto& c : g.components()) {
                if (!c->alive()) continue;
                line += (first ? "" : ", ") + std::string(c->typeName());
                first = false;
            }
            line += "]";
            if (auto l = g.getComponent<TextLabel>()) line += " text=" + quote(l->text);
            emit(line);
            if (!g.activeSelf()) return;  // the tree below an inactive object is out of play
            for (const auto& ch : g.transform().children()) show(*ch, depth + 1);
        };
        if (w.size() > 1)
            show(*s.object(w[1]), 0);
        else if (s.session)
            for (auto& r : s.engine().roots()) show(*r, 0);
    } else if (cmd == "expect") {
        if (w.size() < 3)
            fail("expect takes FIELD == VALUE, OBJECT active|inactive or OBJECT text \"TEXT\"");
        if (w[2].text == "==" && !w[2].quoted) {
            argc(3, 3);
            auto cw = parseComponentWord(w[1].text);
            if (!cw || cw->member.empty()) fail("expect ... == takes TYPE[i].FIELD");
            auto c = s.componentAt(*cw);
            FieldHandle f = s.fieldOf(*c, cw->member);
            using K = FieldHandle::Kind;
            const std::string& v = w[3].text;
            bool ok = false;
            switch (f.kind) {
                case K::Int:
                    ok = intArg(3) == *static_cast<int32_t*>(f.ptr);
                    break;
                case K::Float:
                    ok = floatArg(3) == *static_cast<float*>(f.ptr);
                    break;
                case K::Bool: {
                    auto b = console::parseBool(v);
                    if (!b) fail("'" + v + "' is not true or false");
                    ok = *b == *static_cast<bool*>(f.ptr);
                    break;
                }
                case K::String:
                    ok = v == *static_cast<std::string*>(f.ptr);
                    break;
                case K::Ref: {
                    GameObject* g = objectOf(f.ref);
                    ok = v == "none" ? g == nullptr : (g && g->path() == v);
                    break;
                }
                default:
                    ok = formatField(f) == v;
                    break;
            }
            if (!ok) throw ExpectFailed{w[1].text + " == " + v + ", got " + formatField(f)};
        } else if (w[2].text == "active" || w[2].text == "inactive") {
            argc(2, 2);
            auto g = s.object(w[1]);
            bool want = w[2].text == "active";
            if (g->activeInHierarchy() != want)
                throw ExpectFailed{w[1].text + " " + w[2].text + ", got " +
                                   (want ? "inactive" : "active")};
        } else if (w[2].text == "text") {
            argc(3, 3);
            auto g = s.object(w[1]);
            auto l = g->getComponent<TextLabel>();
            if (!l) fail(w[1].text + " has no text label");
            if (l->text != w[3].text)
                throw ExpectFailed{w[1].text + " text " + quote(w[3].text) + ", got " +
                                   quote(l->text)};
        } else {
            fail("expect takes FIELD == VALUE, OBJECT active|inactive or OBJECT text \"TEXT\"");
        }
    } else {
        fail("unknown command " + cmd);
    }
}

}  // namespace cs
