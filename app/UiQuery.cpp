#include "app/UiQuery.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace cs {

Ref<Button> topButtonReading(Engine& engine, std::string_view label) {
    Ref<Button> top;
    std::function<bool(GameObject&)> hasLabel = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return false;
        if (auto l = g.getComponent<TextLabel>(); l && l->text == label) return true;
        for (const auto& ch : g.transform().children())
            if (hasLabel(*ch)) return true;
        return false;
    };
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        if (auto b = g.getComponent<Button>(); b && b->isActiveAndEnabled() && hasLabel(g)) top = b;
        for (const auto& ch : g.transform().children()) walk(*ch);
    };
    for (auto& r : engine.roots()) walk(*r);
    return top;
}

}  // namespace cs
