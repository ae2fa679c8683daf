/*
 * Keeps one game world and moves it forward a frame at a time. Objects and components sit in flat
 * creation-order lists that attach and copyTree fill, and frame() walks those lists by index for
 * each hook. Hooks may create things at any moment, but removal is only marked and carried out in
 * endOfFrame, so indices and raw pointers hold through a frame. Sequences and scheduled calls
 * share the engine clock through waitsEnded. Scene loads and teardown go through destroyNow, the
 * same path as ordinary destruction, so hooks run in the same order in all three cases.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/core/StaticRef.h"

namespace cs {

// A delayed call waiting for its turn in runScheduledCalls. An empty owner marks an entry that has
// run or whose component died, and such entries are erased after the pass.
struct ScheduledCall {
    std::shared_ptr<Component> owner;
    std::function<void()> call;
    double start = 0;
    double delay = 0;
    uint64_t frame = 0;
    uint64_t order = 0;
};

namespace {

// Set by the constructor and cleared only after teardown in the destructor, so hooks that run
// during teardown can still reach the engine.
Engine* currentEngine = nullptr;

// Waits compare accumulated float frame times; allow for their rounding so that sixty frames
// of 1/60 s make one second.
constexpr double kTimeTolerance = 1e-6;

// Lists parents before their children. The shared pointers in the list keep the objects alive even
// after their parents drop them.
void collectTree(const std::shared_ptr<GameObject>& root,
                 std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(root);
    for (const auto& c : root->transform().children()) collectTree(c, out);
}

// Breaks reference cycles through destroyed objects: their Ref fields that point at other
// destroyed objects are cleared. Refs to live targets stay, so a destroyed component's fields
// remain readable.
class ClearDeadRefs final : public FieldVisitor {
public:
    void visit(const char*, RefSlot& slot) override {
        auto t = slot.get();
        if (t && !t->alive()) slot.set(nullptr);
    }
    void visit(const char*, RefListSlot& list) override {
        for (size_t i = 0; i < list.size(); ++i) {
            auto t = list.get(i);
            if (t && !t->alive()) list.set(i, nullptr);
        }
    }
};

// Points references into the original tree at the matching objects of the copy.
class RemapRefs final : public FieldVisitor {
public:
    // Keeps a reference to the map, so the map must outlive the visitor. It must also be complete
    // before fields are visited, since a reference can point at an object copied later in the
    // walk.
    explicit RemapRefs(const std::vector<std::pair<const Object*, std::shared_ptr<Object>>>& map)
        : map_(map) {}
    void visit(const char*, RefSlot& slot) override {
        // A target that is not in the map lies outside the copied tree, and the reference stays on
        // the shared original.
        if (auto m = lookup(slot.get().get())) slot.set(m);
    }
    void visit(const char*, RefListSlot& list) override {
        for (size_t i = 0; i < list.size(); ++i)
            if (auto m = lookup(list.get(i).get())) list.set(i, m);
    }

private:
    std::shared_ptr<Object> lookup(const Object* o) const {
        if (!o) return nullptr;
        for (const auto& [from, to] : map_)
            if (from == o) return to;
        return nullptr;
    }
    const std::vector<std::pair<const Object*, std::shared_ptr<Object>>>& map_;
};

// Charges the time since the last mark to a phase of the frame.
class PhaseClock {
public:
    // The clock starts at construction, so the first charge covers everything since then. Each
    // charge moves the mark, so consecutive phases neither overlap nor leave gaps.
    explicit PhaseClock(FrameProfile& profile) : profile_(profile), mark_(now()) {}
    void charge(FramePhase phase) {
        auto t = now();
        double s = std::chrono::duration<double>(t - mark_).count();
        mark_ = t;
        profile_.last[static_cast<int>(phase)] = s;
        profile_.total[static_cast<int>(phase)] += s;
    }

private:
    static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
    FrameProfile& profile_;
    std::chrono::steady_clock::time_point mark_;
};

}  // namespace

Engine::Engine(EngineOptions options) : options_(options), random_(options.seed) {
    // Objects find their engine through Engine::current(): a second one would steal it.
    if (currentEngine) {
        log::error(Subsystem::Core, "a second engine was created while one exists");
        std::abort();
    }
    // step() divides by fps, so a zero or negative rate must be replaced before any frame runs.
    if (options_.fps <= 0) options_.fps = 60;
    currentEngine = this;
}

Engine::~Engine() {
    teardown();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    // Callers that may run without an engine must ask exists() first; the assert is not there in
    // builds with NDEBUG.
    assert(currentEngine);
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

PrefsStore& Engine::prefs() {
    // Without a store set through setPrefs, values go to an in-memory store made on first use.
    // Setting a real store later does not carry those values over, and a reference obtained
    // earlier still points at the in-memory one.
    if (prefs_) return *prefs_;
    if (!fallbackPrefs_) fallbackPrefs_ = std::make_unique<MemoryPrefsStore>();
    return *fallbackPrefs_;
}

bool Engine::networkReachable() const {
    // The override wins over the probe, and with neither set the network counts as unreachable.
    if (networkOverride_) return *networkOverride_;
    return networkProbe_ ? networkProbe_() : false;
}

void Engine::addSystem(EngineSystem* system) {
    // upper_bound places a system after those of equal phase: with phases 1, 2, 2, 3 a new 2 goes
    // in at index 3. The engine stores the bare pointer and does not own the system.
    auto at = std::upper_bound(
        systems_.begin(), systems_.end(), system,
        [](const EngineSystem* a, const EngineSystem* b) { return a->phase() < b->phase(); });
    systems_.insert(at, system);
}

void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- objects

Ref<GameObject> Engine::createObject(std::string name, GameObject* parent) {
    // An object made under a template becomes a template itself and stays out of objects_, so
    // searches and scene loads do not see it.
    bool tmpl = parent && parent->isTemplate();
    auto go = std::make_shared<GameObject>(*this, std::move(name), tmpl);
    if (parent) {
        go->transform_.linkParent(parent);
        parent->transform_.children_.push_back(go);
    }
    if (!tmpl) objects_.push_back(go);
    return Ref<GameObject>(go);
}

Ref<GameObject> Engine::createTemplate(std::string name) {
    auto go = std::make_shared<GameObject>(*this, std::move(name), true);
    templates_.push_back(go);
    return Ref<GameObject>(go);
}

Ref<GameObject> Engine::findTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->name_ == name) return Ref<GameObject>(t);
    return {};
}

void Engine::attach(GameObject& object, std::shared_ptr<Component> c) {
    c->owner_ = &object;
    // The hook mask is read once here and cached, and frame() tests only the cached value. A
    // component cannot change which frame hooks it wants after it has been attached.
    c->hooks_ = c->frameHooks();
    // Component and object now hold each other. destroyNow and teardown break that cycle by
    // clearing the object's component list.
    c->ownerKeepAlive_ = std::static_pointer_cast<GameObject>(object.shared_from_this());
    object.components_.push_back(c);
    // Components of templates never enter components_, which is why none of their hooks run.
    if (object.isTemplate()) return;
    components_.push_back(c);
    // During a build or a copy the hooks are held back, so that they do not see a half-made tree.
    // awakenPending or instantiate runs them afterwards.
    if (building_ == 0) awaken(*c);
}

void Engine::awaken(Component& c) {
    // A component on an inactive object is left untouched here; onActiveChanged calls again once
    // the object becomes active.
    if (!c.alive() || !c.owner_->activeInHierarchy()) return;
    if (!c.created_) {
        // The flag is set before the hook, so a hook that toggles its own object and lands here
        // again does not run creation twice.
        c.created_ = true;
        c.onCreate();
    }
    // onCreate may have disabled the component or deactivated its object, so everything is checked
    // again. enabledHookRan_ pairs the enable and disable hooks: onDisable runs only after an
    // onEnable.
    if (c.enabled_ && !c.enabledHookRan_ && c.alive() && c.owner_->activeInHierarchy()) {
        c.enabledHookRan_ = true;
        c.onEnable();
    }
}

void Engine::awakenPending() {
    // The size is read on each pass and the pointer is copied, since a creation hook may add
    // components and make the vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i];
        if (!c->created_) awaken(*c);
    }
}

// Copies the tree depth first and records each original with its copy in map. References still
// point at the originals on return; the caller remaps them once the whole tree exists.
std::shared_ptr<GameObject> Engine::copyTree(
    const GameObject& src, GameObject* parent,
    std::vector<std::pair<const Object*, std::shared_ptr<Object>>>& map, bool asTemplate) {
    auto go = std::make_shared<GameObject>(*this, src.name_, asTemplate);
    go->tag_ = src.tag_;
    go->active_ = src.active_;
    go->transform_.localPosition_ = src.transform_.localPosition_;
    go->transform_.localRotation_ = src.transform_.localRotation_;
    go->transform_.localScale_ = src.transform_.localScale_;
    if (parent) {
        go->transform_.linkParent(parent);
        parent->transform_.children_.push_back(go);
    }
    if (!asTemplate) objects_.push_back(go);
    map.emplace_back(&src, go);
    for (const auto& c : src.components_) {
        if (!c->alive()) continue;
        auto copy = c->clone();
        map.emplace_back(c.get(), copy);
        attach(*go, copy);
    }
    for (const auto& child : src.transform_.children_) copyTree(*child, go.get(), map, asTemplate);
    return go;
}

Ref<GameObject> Engine::copyTemplate(const GameObject& original, std::string name) {
    std::vector<std::pair<const Object*, std::shared_ptr<Object>>> map;
    auto root = copyTree(original, nullptr, map, true);
    root->name_ = std::move(name);
    RemapRefs remap(map);
    // Only components have fields to remap, so the object entries in the map fail the cast and are
    // passed over.
    for (const auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to.get())) c->fields(remap);
    templates_.push_back(root);
    return Ref<GameObject>(root);
}

Ref<GameObject> Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    std::vector<std::pair<const Object*, std::shared_ptr<Object>>> map;
    // A counter rather than a flag, because instantiate can be called from within a scene build,
    // which has already raised it.
    building_++;
    auto root = copyTree(original, nullptr, map);
    // The copied root has no parent, so the given world position and rotation can be stored
    // directly as local values.
    root->transform_.localPosition_ = position;
    root->transform_.localRotation_ = rotation.normalized();
    RemapRefs remap(map);
    for (const auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to.get())) c->fields(remap);
    building_--;
    std::vector<std::shared_ptr<GameObject>> tree;
    collectTree(root, tree);
    // Inside a scene build the count is still above zero here, and the copy waits for
    // awakenPending with the rest of the scene. The component list is copied because a creation
    // hook may add to it.
    if (building_ == 0)
        for (const auto& g : tree)
            for (const auto& c : std::vector(g->components_)) awaken(*c);
    return Ref<GameObject>(root);
}

Ref<GameObject> Engine::instantiate(const GameObject& original) {
    // Uses the original's world position and rotation, since the copy becomes a root. The scale is
    // copied as the local one, so scaling from the original's parents is not carried over.
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

void Engine::destroy(GameObject& object) {
    // Repeated calls queue an object once. It stays alive, and find still returns it while active,
    // until endOfFrame.
    if (object.pendingDestroy_ || !object.alive()) return;
    object.pendingDestroy_ = true;
    pendingDestroy_.push_back(std::static_pointer_cast<GameObject>(object.shared_from_this()));
}

void Engine::destroy(Component& component) {
    // A component may be queued twice in a frame; destroyNow drops the duplicate when it gathers
    // its list.
    if (!component.alive()) return;
    pendingDestroyComponents_.push_back(
        std::static_pointer_cast<Component>(component.shared_from_this()));
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because performSceneLoad looks only at roots. Marking a child
    // therefore keeps its whole tree.
    object.transform().root().gameObject().survivesLoads_ = true;
}

Ref<GameObject> Engine::find(std::string_view name) const {
    for (const auto& g : objects_)
        if (g->alive() && g->name_ == name && g->activeInHierarchy()) return Ref<GameObject>(g);
    return {};
}

Ref<GameObject> Engine::findWithTag(std::string_view tag) const {
    for (const auto& g : objects_)
        if (g->alive() && g->tag_ == tag && g->activeInHierarchy()) return Ref<GameObject>(g);
    return {};
}

std::vector<Ref<GameObject>> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Ref<GameObject>> out;
    for (const auto& g : objects_)
        if (g->alive() && g->tag_ == tag && g->activeInHierarchy()) out.emplace_back(g);
    return out;
}

std::vector<Ref<GameObject>> Engine::roots() const {
    std::vector<Ref<GameObject>> out;
    for (const auto& g : objects_)
        if (g->alive() && !g->transform_.parent()) out.emplace_back(g);
    return out;
}

// Walks one name at a time: for "A/B/C" it takes a root A, then child B with "C" left, then C. If
// a root named A lacks the rest of the path, the next root of that name is tried.
Ref<GameObject> Engine::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& g : objects_) {
        if (!g->alive() || g->transform_.parent() || g->name_ != first) continue;
        GameObject* cur = g.get();
        std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        while (cur && !rest.empty()) {
            size_t s = rest.find('/');
            cur = cur->findChild(rest.substr(0, s));
            rest = s == std::string_view::npos ? "" : rest.substr(s + 1);
        }
        if (cur) return cur->self();
    }
    return {};
}

void Engine::onActiveChanged(GameObject& object, bool nowActive) {
    // Everything below whose own flag is set changes with it.
    std::vector<std::shared_ptr<GameObject>> affected;
    // The affected objects are gathered before any hook runs, so hooks that change the hierarchy
    // cannot disturb the walk. Children switched off themselves are skipped with everything below
    // them, as their state does not change.
    std::function<void(const std::shared_ptr<GameObject>&)> walk = [&](const auto& g) {
        affected.push_back(g);
        for (const auto& c : g->transform_.children_)
            if (c->active_) walk(c);
    };
    walk(std::static_pointer_cast<GameObject>(object.shared_from_this()));
    for (const auto& g : affected) {
        for (const auto& c : std::vector(g->components_)) {
            if (nowActive) {
                // A hook run earlier in this loop may have switched the object off again, so it is
                // checked anew.
                if (g->activeInHierarchy()) awaken(*c);
            } else {
                if (c->enabledHookRan_) {
                    c->enabledHookRan_ = false;
                    c->onDisable();
                }
                // Deactivating an object ends its components' sequences for good; reactivating
                // does not resume them. Scheduled calls are kept and still come due.
                stopSequences(*c);
            }
        }
    }
}

// Disabling a single component runs its disable hook but leaves its sequences running, unlike
// deactivating the object.
void Engine::onComponentEnabledChanged(Component& c) {
    if (!c.owner_->activeInHierarchy()) return;
    if (c.enabled_) {
        awaken(c);
    } else if (c.enabledHookRan_) {
        c.enabledHookRan_ = false;
        c.onDisable();
    }
}

void Engine::notifyTransformChanged(GameObject& object) {
    // Walks the list itself and not a copy, so transformChanged must not add or remove systems.
    for (auto* s : systems_) s->transformChanged(object);
}

// ---------------------------------------------------------------- sequences

void Engine::startSequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return;
    if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
        log::error(Subsystem::Core, std::string("timed sequence not started: ") + owner.typeName() +
                                        " on '" + owner.gameObject().name() + "' is inactive");
        return;
    }
    auto state = std::make_unique<SequenceState>();
    state->owner = std::static_pointer_cast<Component>(owner.shared_from_this());
    // Ownership of the coroutine passes from the Sequence to the state, which must destroy the
    // handle exactly once, in resume or stopSequences.
    state->handle = sequence.release();
    // The promise must know its state before the first resume, because the body starts running at
    // the end of this method.
    state->handle.promise().state = state.get();
    SequenceState* s = state.get();
    // States are held by unique_ptr, so s stays valid when the body starts further sequences and
    // the vector grows.
    sequences_.push_back(std::move(state));
    resume(*s);
}

void Engine::resume(SequenceState& s) {
    // Sequences can nest: if A's body starts B, running_ goes from A to B and back to A once B
    // suspends or ends.
    SequenceState* outer = running_;
    running_ = &s;
    s.executing = true;
    s.handle.resume();
    s.executing = false;
    running_ = outer;
    if (s.handle.done()) s.finished = true;
    // A sequence cancelled while executing could not be destroyed under its own feet, so it is
    // destroyed here after control has come back.
    if (s.finished || s.cancelled) {
        s.handle.destroy();
        s.handle = {};
        s.finished = true;
    }
}

void Engine::stopSequences(const Component& owner) {
    for (auto& s : sequences_) {
        if (s->finished || s->owner.get() != &owner) continue;
        s->cancelled = true;
        // A sequence that is executing (it may have started the code stopping it) is
        // destroyed once it suspends; the others go now.
        if (!s->executing) {
            s->handle.destroy();
            s->handle = {};
            s->finished = true;
        }
    }
}

size_t Engine::sequenceCount() const {
    // Finished entries stay in the list until the next sweep, so the size of the vector would
    // count too many.
    return std::count_if(sequences_.begin(), sequences_.end(),
                         [](const auto& s) { return !s->finished; });
}

bool Engine::waitsEnded(double start, double seconds, uint64_t startFrame) const {
    // A wait cannot end in the frame it began, nor while game time stands still. A zero-second
    // wait begun in frame 10 therefore ends in frame 11 at the earliest, and not at all at time
    // scale 0.
    if (frame_ <= startFrame || dt_ <= 0) return false;
    return time_ - start + kTimeTolerance >= seconds;
}

void Engine::runSequences() {
    // Sequences started while this runs began their wait this frame and cannot end now.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceState& s = *sequences_[i];
        // Stopping a sequence during this loop only marks it finished. Erasing waits until after
        // the loop, so the indices stay valid.
        if (s.finished || s.cancelled) continue;
        if (!waitsEnded(s.waitStart, s.waitSeconds, s.waitFrame)) continue;
        resume(s);
    }
    std::erase_if(sequences_, [](const auto& s) { return s->finished; });
}

void Engine::scheduleCall(Component& owner, std::function<void()> call, double delay) {
    auto c = std::make_unique<ScheduledCall>();
    c->owner = std::static_pointer_cast<Component>(owner.shared_from_this());
    c->call = std::move(call);
    c->start = time_;
    c->delay = delay;
    c->frame = frame_;
    c->order = scheduleCounter_++;
    schedules_.push_back(std::move(c));
}

void Engine::runScheduledCalls() {
    // Calls scheduled by a call in this pass lie beyond n and wait for a later frame.
    size_t n = schedules_.size();
    for (size_t i = 0; i < n; ++i) {
        ScheduledCall& c = *schedules_[i];
        // Only the owner's life matters: a call still runs when its component is disabled or its
        // object inactive.
        if (!c.owner || !c.owner->alive()) {
            c.owner.reset();
            continue;
        }
        if (!waitsEnded(c.start, c.delay, c.frame)) continue;
        // Moving the owner out marks the entry as spent before the call runs, while the local
        // pointer keeps the component alive until the call returns.
        auto owner = std::move(c.owner);  // runs once
        c.call();
    }
    std::erase_if(schedules_, [](const auto& c) { return !c->owner; });
}

// ---------------------------------------------------------------- frame

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
}

void Engine::runSeconds(double seconds) {
    // Rounds to whole frames: at 60 fps, 0.99 s gives 59.4 and runs 59 frames.
    runFrames(static_cast<int>(std::lround(seconds * options_.fps)));
}

void Engine::restoreClock(const EngineClock& c) {
    // The per-frame deltas are not restored, as the next frame() sets them before anything reads
    // them in that frame.
    frame_ = c.frame;
    time_ = c.time;
    unscaledTime_ = c.unscaledTime;
    accumulator_ = c.accumulator;
    timeScale_ = c.timeScale;
}

void Engine::frame(double realDt) {
    // Counted first, so that waits begun in the previous frame already satisfy the frame test in
    // waitsEnded.
    frame_++;
    inFrame_ = true;
    // A negative time becomes 0 and a long stall is cut: 2 s of real time counts as 1/3 s, which
    // at time scale 1 fills about 20 physics steps and no more.
    unscaledDt_ = std::clamp(realDt, 0.0, kMaxFrameTime);
    // Time scale and suspension are sampled once, so changing them inside the frame takes effect
    // from the next one.
    frameScale_ = timeScale_;
    frameSuspended_ = suspended_;
    dt_ = frameSuspended_ ? 0.0 : unscaledDt_ * timeScale_;
    time_ += dt_;
    unscaledTime_ += unscaledDt_;
    PhaseClock clock(profile_);

    // 2. input
    input_.beginFrame();
    // The passes over systems in this method use a copy of the list, so a system may add or remove
    // systems while being called. One removed during a pass still gets its call in that pass and
    // must live until then.
    for (auto* s : std::vector(systems_)) s->sampleInput(*this);
    mainQueue_.drain();
    clock.charge(FramePhase::Input);

    // 8. render, then 9. destruction and a requested scene load: how every frame ends.
    auto finish = [&] {
        if (!options_.headless)
            for (auto* s : std::vector(systems_)) s->render(*this);
        clock.charge(FramePhase::Render);
        endOfFrame();
        clock.charge(FramePhase::Cleanup);
        profile_.frames++;
        inFrame_ = false;
    };
    // Whatever covers the app draws and answers input; the game behind it stays as it was.
    if (frameSuspended_) {
        // A suspended frame still ends in full: queued destruction, the commit of saved keys and a
        // requested scene load all happen.
        finish();
        return;
    }

    // 3. physics
    accumulator_ += dt_;
    double frameDt = dt_;
    // The small allowance keeps rounding from delaying a step that is due. A frame of 1/30 s runs
    // two steps, while frames of 1/120 s run one step every second frame.
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        inPhysics_ = true;
        // dt_ is swapped so that deltaTime() gives the fixed step inside physics hooks, and put
        // back after each step for the frame hooks that follow.
        dt_ = kFixedStep;
        // The count is fixed so that components added by a hook wait their turn, and entries are
        // fetched by index because adding may reallocate the vector.
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i].get();  // destruction waits for the frame's end
            if ((c->hooks_ & Component::kPhysicsHook) && c->started_ && c->isActiveAndEnabled())
                c->onPhysicsStep();
        }
        for (auto* s : std::vector(systems_)) s->physicsStep(*this, kFixedStep);
        for (auto* s : std::vector(systems_)) s->dispatchContacts(*this);
        inPhysics_ = false;
        dt_ = frameDt;
    }
    // The allowance in the loop can leave the accumulator a hair below zero, and that must not
    // carry into later frames.
    if (accumulator_ < 0) accumulator_ = 0;
    clock.charge(FramePhase::Physics);

    // 4. start hooks, including components created by other start hooks
    runStartHooks();

    // 5. frame hooks
    {
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i].get();  // destruction waits for the frame's end
            if ((c->hooks_ & Component::kUpdateHook) && c->started_ && c->isActiveAndEnabled())
                c->onUpdate();
        }
        for (auto* s : std::vector(systems_)) s->frameUpdate(*this);
    }
    clock.charge(FramePhase::Hooks);

    // 6. sequences, then scheduled calls
    runSequences();
    runScheduledCalls();
    clock.charge(FramePhase::Sequences);

    // 7. late-frame hooks
    {
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i].get();  // destruction waits for the frame's end
            if ((c->hooks_ & Component::kLateUpdateHook) && c->started_ && c->isActiveAndEnabled())
                c->onLateUpdate();
        }
    }
    clock.charge(FramePhase::LateHooks);

    finish();
}

void Engine::runStartHooks() {
    // The size is read again on each pass, so components added by a start hook start in the same
    // frame. One already passed over as inactive waits for the next frame, even if a later start
    // hook activates it.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->onStart();
        }
    }
}

void Engine::endOfFrame() {
    while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
        // The queues are emptied before any hook runs, so what a destroy hook marks lands in fresh
        // lists and is taken by the next round of the loop.
        auto objs = std::move(pendingDestroy_);
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroy_.clear();
        pendingDestroyComponents_.clear();
        destroyNow(objs, comps);
    }
    // The frame's sets go to disk as one unit: a kill never keeps half of a purchase.
    if (prefs_) prefs_->commit();
    if (requestedScene_) {
        int index = *requestedScene_;
        // Cleared before the load, so a request made by a hook during the load survives and is
        // carried out at the end of the next frame.
        requestedScene_.reset();
        performSceneLoad(index);
    }
}

// Works in stages over the whole batch: all disable hooks, then all destroy hooks, and only then
// is anything marked destroyed. Hooks can thus still read every other object going in the same
// batch.
void Engine::destroyNow(const std::vector<std::shared_ptr<GameObject>>& roots,
                        const std::vector<std::shared_ptr<Component>>& loose) {
    std::vector<std::shared_ptr<GameObject>> objs;
    for (const auto& r : roots)
        if (r->alive()) collectTree(r, objs);
    std::vector<std::shared_ptr<Component>> comps;
    for (const auto& g : objs)
        for (const auto& c : g->components_)
            if (c->alive()) comps.push_back(c);
    for (const auto& c : loose)
        if (c->alive() && std::find(comps.begin(), comps.end(), c) == comps.end())
            comps.push_back(c);

    for (const auto& c : comps) {
        if (c->enabledHookRan_) {
            c->enabledHookRan_ = false;
            c->onDisable();
        }
        stopSequences(*c);
    }
    for (const auto& c : comps)
        if (c->created_) c->onDestroy();
    for (const auto& c : comps) c->markDestroyed();
    for (const auto& g : objs) g->markDestroyed();
    // A destroy hook may have started a sequence or a call; it dies with its owner.
    for (const auto& c : comps) stopSequences(*c);

    for (const auto& r : roots) {
        // Only parents that outlive the batch need the child unlinked; parents inside it have
        // their child lists cleared below.
        if (GameObject* p = r->transform_.parent(); p && p->alive()) {
            auto& ch = p->transform_.children_;
            ch.erase(std::remove(ch.begin(), ch.end(), r), ch.end());
        }
    }
    for (const auto& c : loose) {
        if (!c->owner_) continue;
        auto& list = c->owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    // Must come after the marking above, since life is the test for leaving the lists. Erasing
    // keeps the rest in creation order.
    std::erase_if(objects_, [](const auto& g) { return !g->alive(); });
    std::erase_if(components_, [](const auto& c) { return !c->alive(); });

    // Break cycles that run through destroyed objects so their memory can go.
    ClearDeadRefs clear;
    // Runs after everything is marked, because the visitor clears just those references whose
    // targets are no longer alive.
    for (const auto& c : comps) c->fields(clear);
    for (const auto& g : objs) {
        g->components_.clear();
        g->transform_.children_.clear();
    }
    std::erase_if(sequences_, [](const auto& s) { return s->finished; });
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(SceneDefinition scene) {
    // Registering an index again replaces the earlier scene, so each index has at most one
    // definition.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const auto& s) { return s.index == scene.index; }),
                  scenes_.end());
    scenes_.push_back(std::move(scene));
}

bool Engine::hasScene(int index) const {
    return std::any_of(scenes_.begin(), scenes_.end(),
                       [&](const auto& s) { return s.index == index; });
}

const std::string& Engine::activeSceneName() const {
    // Gives callers a valid reference to an empty name while no registered scene is active.
    static const std::string none;
    for (const auto& s : scenes_)
        if (s.index == activeScene_) return s.name;
    return none;
}

void Engine::boot(int index) {
    performSceneLoad(index);
    // No frame end follows a boot, so keys set by the creation hooks are committed here.
    if (prefs_) prefs_->commit();
}

void Engine::loadScene(int index) {
    if (!hasScene(index)) {
        log::error(Subsystem::Core, "no scene with build index " + std::to_string(index));
        return;
    }
    // Several requests in one frame leave only the last in force.
    requestedScene_ = index;
}

void Engine::loadScene(std::string_view name) {
    for (const auto& s : scenes_)
        if (s.name == name) {
            requestedScene_ = s.index;
            return;
        }
    log::error(Subsystem::Core, "no scene named '" + std::string(name) + "'");
}

void Engine::performSceneLoad(int index) {
    std::vector<std::shared_ptr<GameObject>> old;
    // Only roots are picked; children go with them through collectTree.
    for (const auto& g : objects_)
        if (g->alive() && !g->transform_.parent() && !g->survivesLoads_) old.push_back(g);
    destroyNow(old, {});
    buildScene(index);
}

void Engine::buildScene(int index) {
    const SceneDefinition* def = nullptr;
    for (const auto& s : scenes_)
        if (s.index == index) def = &s;
    if (!def) {
        log::error(Subsystem::Core, "no scene with build index " + std::to_string(index));
        return;
    }
    // Systems hear of the build after the old scene's objects have gone, while activeScene_ still
    // holds the previous index.
    for (auto* s : std::vector(systems_)) s->sceneBuilding(*this, index);
    activeScene_ = index;
    building_++;
    // def points into scenes_ and is read again below for the name, so a build function must not
    // register scenes.
    def->build(*this);
    building_--;
    // Hooks held back during the build run now, before systems are told the scene is built and
    // before the loaded callback.
    awakenPending();
    for (auto* s : std::vector(systems_)) s->sceneBuilt(*this);
    if (sceneLoaded_) sceneLoaded_(index, def->name);
}

void Engine::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focusObserver_) focusObserver_(focused);
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        // The pointer is copied and the count fixed, so a hook may create components; those new
        // ones are not told of this change.
        auto c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->onFocusChanged(focused);
    }
}

void Engine::quit() {
    // Quit hooks run once per engine, and only through here. teardown does not run them, so an
    // engine destroyed without quit() or shutdown() skips them.
    if (quitting_) return;
    quitting_ = true;
    for (const auto& c : std::vector(components_))
        if (c->alive() && c->created_) c->onQuit();
}

void Engine::shutdown() {
    quit();
    teardown();
}

void Engine::teardown() {
    // shutdown() and the destructor both come here, and the second call does nothing.
    if (tornDown_) return;
    tornDown_ = true;
    std::vector<std::shared_ptr<GameObject>> all;
    for (const auto& g : objects_)
        if (g->alive() && !g->transform_.parent()) all.push_back(g);
    // Objects marked to survive scene loads go too. Sequences and calls are cleared only
    // afterwards, so those added by destroy hooks are dropped as well.
    destroyNow(all, {});
    sequences_.clear();
    schedules_.clear();
    // Templates hold references inside their own trees; clear them so the trees can go.
    class ClearAll final : public FieldVisitor {
    public:
        void visit(const char*, RefSlot& s) override { s.set(nullptr); }
        void visit(const char*, RefListSlot& l) override {
            for (size_t i = 0; i < l.size(); ++i) l.set(i, nullptr);
        }
    } clearAll;
    std::vector<std::shared_ptr<GameObject>> tmpl;
    for (const auto& t : templates_) collectTree(t, tmpl);
    for (const auto& g : tmpl) {
        // Templates were never created in the hook sense, so no disable or destroy hooks run for
        // them; their references are cut and the objects marked destroyed.
        for (const auto& c : g->components_) c->fields(clearAll);
        g->markDestroyed();
    }
    for (const auto& g : tmpl) {
        g->components_.clear();
        g->transform_.children_.clear();
    }
    templates_.clear();
    resetStaticRefs();
    // Quit and destroy hooks may have set keys after the last frame.
    if (prefs_) prefs_->commit();
}

}  // namespace cs
