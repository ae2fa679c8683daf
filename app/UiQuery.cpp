/*
 * Finds buttons by the text they show: one recursion visits the active objects under the engine's
 * roots, and a second searches each active button's subtree for the label.
 */
#include "app/UiQuery.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace cs {

std::vector<Ref<Button>> buttonsReading(Engine& engine, std::string_view label) {
    std::vector<Ref<Button>> matches;
    std::function<bool(GameObject&)> hasLabel = [&](GameObject& g) {
        // An inactive object hides its whole branch, so text below it never counts.
        if (!g.activeInHierarchy()) return false;
        if (auto l = g.getComponent<TextLabel>(); l && l->text == label) return true;
        for (const auto& ch : g.transform().children())
            if (hasLabel(*ch)) return true;
        return false;
    };
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        if (auto b = g.getComponent<Button>(); b && b->isActiveAndEnabled() && hasLabel(g))
            matches.push_back(b);
        // Visiting parents before children keeps matches in draw order; carsoccer_locate_button
        // takes the last one as top-most.
        for (const auto& ch : g.transform().children()) walk(*ch);
    };
    for (auto& r : engine.roots()) walk(*r);
    return matches;
}

}  // namespace cs
