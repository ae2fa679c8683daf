#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/Random.h"
#include "platform/core/Sequence.h"

namespace cs {

struct SequenceState;
struct ScheduledCall;

// A scene the engine can load: a build index, a name and the function that makes its objects.
struct SceneDefinition {
    int index = 0;
    std::string name;
    std::function<void(Engine&)> build;
};

// The engine's clocks between two frames: what a run continued elsewhere must start from for
// its waits and physics steps to fall on the same frames.
struct EngineClock {
    uint64_t frame = 0;
    double time = 0, unscaledTime = 0, accumulator = 0;
    float timeScale = 1;
};

struct EngineOptions {
    int fps = 60;       // headless frame rate
    uint64_t seed = 1;  // random source seed
    bool headless = true;
};

// The runtime: objects, hooks, the frame, time, scenes, sequences and scheduled calls.
//
// The frame: frame(realDt) runs, in this order,
//  1. time: the unscaled frame time is realDt capped at kMaxFrameTime; the frame time is that
//     times the time scale;
//  2. input: devices and input overrides sample, then the main-thread queue drains (callbacks
//     from other threads run here);
//  3. physics: scaled time fills an accumulator; for each whole kFixedStep the physics-step
//     hooks run (deltaTime() is the fixed step), the world steps, then the contacts and
//     trigger overlaps buffered during the step are dispatched in a stable order (by the
//     creation order of the two objects, then of the colliders), to both sides of each pair.
//     At time scale 0 no step runs;
//  4. start hooks of components enabled on active objects that have not started, in creation
//     order, those created by a start hook included;
//  5. frame hooks;
//  6. timed sequences whose waits have ended, then scheduled calls that came due;
//  7. late-frame hooks;
//  8. render (systems that draw; skipped headless);
//  9. end of frame: what was marked for destruction goes (disable hooks, its sequences and
//     calls stop, destroy hooks, then every Ref to it reads false; a destroy hook may mark
//     more, which goes in the same end of frame); the saved keys set this frame are committed
//     together; then a requested scene load happens.
// Physics-step, frame and late-frame hooks run on the components that existed when their step
// began, in creation order, and only on started components enabled on objects active in the
// hierarchy; a component made after that starts at the next step 4. Systems (EngineSystem)
// declare the steps they run in; none relies on the order they were added in.
//
// Scene load (boot, or a loadScene request at the end of a frame): every object of the old
// scene not marked dontDestroyOnLoad is destroyed as above; the new scene's build function
// runs, and the creation and enable hooks of everything it made run after it returns, in
// creation order; start hooks run in the new scene's first frame. Outside a build, creation
// and enable hooks run as each component is added (instantiate: for the whole copy, before it
// returns). A component on an inactive object is created when the object first becomes
// active in the hierarchy.
class Engine {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's run; there is one at a time.
    static Engine& current();
    static bool exists();

    const EngineOptions& options() const { return options_; }

    // ---- frame and time ----
    void frame(double realDt);
    // One headless frame of 1/fps seconds.
    void step() { frame(1.0 / options_.fps); }
    void runFrames(int n);
    void runSeconds(double seconds);  // round(seconds * fps) frames

    uint64_t frameCount() const { return frame_; }
    double time() const { return time_; }  // scaled game time since start
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return static_cast<float>(dt_); }  // fixed step in physics hooks
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDt_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // The system has put something over the app (a full-screen ad), as a phone does: frames go
    // on for input, the main-thread queue and drawing, but game time, physics, hooks,
    // sequences and scheduled calls stand still until it ends. The time scale is left alone.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }
    // Whether this frame runs suspended: as it stood when the frame began, so an ad that opens
    // or closes inside a frame holds or frees the game from the next one.
    bool frameSuspended() const { return frameSuspended_; }
    bool inPhysicsStep() const { return inPhysics_; }
    // True from the start of frame() to its end (a scene load at its end included).
    bool inFrame() const { return inFrame_; }
    // This frame's real time as frame() took it, capped; a replay feeds the same value back.
    double realFrameTime() const { return unscaledDt_; }
    // The time scale this frame's time was scaled by, as it stood when the frame began.
    float frameTimeScale() const { return frameScale_; }
    EngineClock clock() const { return {frame_, time_, unscaledTime_, accumulator_, timeScale_}; }
    // Puts the clocks where another run had them; before a boot, for a replay.
    void restoreClock(const EngineClock& c);
    // Time spent in each phase of the frame, from the engine's own clock.
    const FrameProfile& profile() const { return profile_; }
    void resetProfile() { profile_.reset(); }

    // ---- services ----
    Random& random() { return random_; }
    Input& input() { return input_; }
    MainThreadQueue& mainThread() { return mainQueue_; }
    PrefsStore& prefs();
    void setPrefs(PrefsStore* store) { prefs_ = store; }
    bool networkReachable() const;
    void setNetworkProbe(std::function<bool()> probe) { networkProbe_ = std::move(probe); }
    void setNetworkOverride(std::optional<bool> reachable) { networkOverride_ = reachable; }
    // Frees assets nothing refers to; made-in-code assets need no work today.
    void unloadUnusedAssets() {}

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);

    // ---- objects ----
    // A new active object in the scene (or under `parent`).
    Ref<GameObject> createObject(std::string name, GameObject* parent = nullptr);
    // A template root: belongs to no scene and never runs. Children made with createObject
    // under it are template objects too.
    Ref<GameObject> createTemplate(std::string name);
    // A template root made earlier in this run, by name. Templates live for the whole run, so
    // content builds each once and scenes share them.
    Ref<GameObject> findTemplate(std::string_view name) const;
    // A new template root named `name` holding a copy of another template's tree, references
    // inside the tree remapped to the copies; for variants of a shared template.
    Ref<GameObject> copyTemplate(const GameObject& original, std::string name);
    // Copies an object tree into the scene, remapping references inside the tree; creation and
    // enable hooks of the copy run before it returns.
    Ref<GameObject> instantiate(const GameObject& original, Vec3 position, Quat rotation);
    Ref<GameObject> instantiate(const GameObject& original);
    template <class T>
    Ref<T> instantiate(const Ref<T>& original, Vec3 position, Quat rotation);

    // Marks for destruction at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);

    // Active object by name, first in creation order.
    Ref<GameObject> find(std::string_view name) const;
    Ref<GameObject> findWithTag(std::string_view tag) const;
    std::vector<Ref<GameObject>> findAllWithTag(std::string_view tag) const;
    // Object by a '/'-joined path of names from a root, active or not.
    Ref<GameObject> findPath(std::string_view path) const;
    template <class T>
    std::vector<Ref<T>> findObjectsOfType(bool includeInactive = false) const;
    template <class T>
    Ref<T> findObjectOfType(bool includeInactive = false) const;
    // Template roots made this run, in creation order.
    const std::vector<std::shared_ptr<GameObject>>& templates() const { return templates_; }
    // Root objects of the scene (and survivors) in creation order.
    std::vector<Ref<GameObject>> roots() const;
    // Live scene components in creation order.
    const std::vector<std::shared_ptr<Component>>& liveComponents() const { return components_; }

    // ---- scenes ----
    void registerScene(SceneDefinition scene);
    // Builds the scene at once (creation and enable hooks); no frame runs.
    void boot(int index);
    // Requests a load, carried out at the end of the frame.
    void loadScene(int index);
    void loadScene(std::string_view name);
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    bool hasScene(int index) const;
    void setSceneLoadedCallback(std::function<void(int, const std::string&)> cb) {
        sceneLoaded_ = std::move(cb);
    }

    // Tells the components on active objects that the window lost or regained the player's
    // attention; a repeat of the current state does nothing.
    void setFocus(bool focused);
    bool focused() const { return focused_; }
    // Told of every focus change that setFocus makes, before the components hear of it.
    void setFocusObserver(std::function<void(bool)> observer) {
        focusObserver_ = std::move(observer);
    }

    // Runs the quit hooks of every live component.
    void quit();
    // The player asked to leave the game; the loop that runs it closes it after this frame.
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    // Quits and destroys every object now, while the backends still exist; the destructor
    // does it otherwise.
    void shutdown();

    // ---- used by the core itself ----
    void startSequence(Component& owner, Sequence sequence);
    void stopSequences(const Component& owner);
    void scheduleCall(Component& owner, std::function<void()> call, double delay);
    void onActiveChanged(GameObject& object, bool nowActive);
    void onComponentEnabledChanged(Component& c);
    void attach(GameObject& object, std::shared_ptr<Component> c);
    void notifyTransformChanged(GameObject& object);
    SequenceState* runningSequence() const { return running_; }
    size_t sequenceCount() const;
    size_t scheduledCallCount() const { return schedules_.size(); }

private:
    struct SceneSlot;

    void awaken(Component& c);
    void awakenPending();
    void runStartHooks();
    void runSequences();
    void runScheduledCalls();
    void resume(SequenceState& s);
    void endOfFrame();
    void destroyNow(const std::vector<std::shared_ptr<GameObject>>& roots,
                    const std::vector<std::shared_ptr<Component>>& loose);
    void performSceneLoad(int index);
    void buildScene(int index);
    void teardown();
    bool waitsEnded(double start, double seconds, uint64_t startFrame) const;
    std::shared_ptr<GameObject> copyTree(
        const GameObject& src, GameObject* parent,
        std::vector<std::pair<const Object*, std::shared_ptr<Object>>>& map,
        bool asTemplate = false);

    EngineOptions options_;
    Random random_;
    Input input_;
    MainThreadQueue mainQueue_;
    PrefsStore* prefs_ = nullptr;
    std::unique_ptr<PrefsStore> fallbackPrefs_;
    std::function<bool()> networkProbe_;
    std::optional<bool> networkOverride_;
    std::vector<EngineSystem*> systems_;

    uint64_t frame_ = 0;
    double time_ = 0, unscaledTime_ = 0, dt_ = 0, unscaledDt_ = 0, accumulator_ = 0;
    float timeScale_ = 1;
    float frameScale_ = 1;
    bool inPhysics_ = false;
    bool inFrame_ = false;
    std::function<void(bool)> focusObserver_;
    int building_ = 0;
    FrameProfile profile_;

    std::vector<std::shared_ptr<GameObject>> objects_;    // live scene objects, creation order
    std::vector<std::shared_ptr<Component>> components_;  // live scene components, creation order
    std::vector<std::shared_ptr<GameObject>> templates_;  // template roots, kept for the run
    std::vector<std::shared_ptr<GameObject>> pendingDestroy_;
    std::vector<std::shared_ptr<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<SequenceState>> sequences_;
    std::vector<std::unique_ptr<ScheduledCall>> schedules_;
    SequenceState* running_ = nullptr;
    uint64_t scheduleCounter_ = 0;

    std::vector<SceneDefinition> scenes_;
    int activeScene_ = -1;
    std::optional<int> requestedScene_;
    std::function<void(int, const std::string&)> sceneLoaded_;
    bool quitting_ = false;
    bool exitRequested_ = false;
    bool focused_ = true;
    bool suspended_ = false;
    bool frameSuspended_ = false;
    bool tornDown_ = false;
};

// The running sequence's bookkeeping.
struct SequenceState {
    std::shared_ptr<Component> owner;
    Sequence::Handle handle;
    double waitStart = 0;
    double waitSeconds = 0;
    uint64_t waitFrame = 0;
    bool cancelled = false;
    bool finished = false;
    bool executing = false;
};

// Lets backends deliver contact hooks, which are not part of a component's public face.
class ContactDispatch {
public:
    static void collisionEnter(Component& c, const Collision& hit) { c.onCollisionEnter(hit); }
    static void triggerEnter(Component& c, Collider& other) { c.onTriggerEnter(other); }
    static void triggerExit(Component& c, Collider& other) { c.onTriggerExit(other); }
};

template <class T>
Ref<T> Engine::instantiate(const Ref<T>& original, Vec3 position, Quat rotation) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
        return instantiate(*original, position, rotation);
    } else {
        Ref<GameObject> copy = instantiate(original->gameObject(), position, rotation);
        // The copy's component at the same place as the original on its object.
        const auto& src = original->gameObject().components();
        for (size_t i = 0; i < src.size(); ++i)
            if (src[i].get() == original.get())
                return Ref<T>(std::static_pointer_cast<T>(copy->components()[i]));
        return {};
    }
}

template <class T>
std::vector<Ref<T>> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
        if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(t);
    return out;
}

template <class T>
Ref<T> Engine::findObjectOfType(bool includeInactive) const {
    for (const auto& c : components_)
        if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
            if (auto t = std::dynamic_pointer_cast<T>(c)) return Ref<T>(t);
    return {};
}

}  // namespace cs
