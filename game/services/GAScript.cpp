/*
 * Keeps one analytics component alive across scene loads and passes progression events on to the
 * analytics SDK. Instance and the creation hook fill the same shared reference, so a component
 * placed in a scene and one made on demand end up alike. On an iPhone the SDK starts from a
 * tracking-authorisation callback, elsewhere from onStart.
 */
#include "game/services/GAScript.h"

#include "platform/core/Engine.h"
#include "platform/device/Display.h"
#include "platform/sdk/Sdks.h"

using namespace cs;

Ref<GAScript> GAScript::Instance() {
    if (instance) return instance;
    Engine& e = Engine::current();
    if (auto found = e.findObjectOfType<GAScript>(true)) {
        instance = found;
        return instance;
    }
    auto object = e.createObject("GAScript");
    auto made = object->addComponent<GAScript>();  // its creation hook runs here
    // The creation hook has already stored this same component, so the assignment changes nothing
    // when the hook ran as usual.
    instance = made;
    e.dontDestroyOnLoad(*object);
    return instance;
}

void GAScript::onCreate() {
    if (instance && instance.get() != this) {
        // Destroys the whole game object, not just this component.
        engine().destroy(gameObject());
        return;
    }
    instance = self<GAScript>();
    engine().dontDestroyOnLoad(gameObject());
}

void GAScript::onStart() {
    if (instance.get() != this) return;   // a duplicate on its way out
    if (display::runsOnIPhone()) return;  // the tracking-authorisation outcome initialises it
    initialiseSdk();
}

void GAScript::initialiseSdk() {
    if (auto* analytics = Sdks::current().analytics) analytics->initialize();
}

void GAScript::GA_Event_Call(GA_EventType type, const std::string& eventInfo) {
    auto* analytics = Sdks::current().analytics;
    // Without an analytics SDK the event is dropped, not queued.
    if (!analytics) return;
    switch (type) {
        case GA_EventType::Start:
            analytics->progressionEvent(ProgressionStatus::Start, eventInfo);
            break;
        case GA_EventType::Complete:
            analytics->progressionEvent(ProgressionStatus::Complete, eventInfo);
            break;
        case GA_EventType::Fail:
            analytics->progressionEvent(ProgressionStatus::Fail, eventInfo);
            break;
    }
}
