/*
 * Steps a saved scale through a fixed list and shows the current step as text. The choice lives in
 * the preferences and not in the component, so both the press and the label read it back through
 * choiceOf.
 */
#include "game/frontend/RenderScaleToggle.h"

#include <cmath>
#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/PrefsStore.h"

using namespace cs;

namespace {

constexpr float kChoices[] = {0, 1, 0.75f, 0.5f};

// The choice nearest the saved value, so a value set by hand still lands on a step.
size_t choiceOf(float saved) {
    // A tie keeps the earlier entry, so 0.875 gives 1 and not 0.75. A NaN fails every comparison
    // and stays at entry 0.
    size_t best = 0;
    for (size_t i = 1; i < std::size(kChoices); ++i)
        if (std::abs(kChoices[i] - saved) < std::abs(kChoices[best] - saved)) best = i;
    return best;
}

}  // namespace

void RenderScaleToggle::fields(FieldVisitor& v) {
    v("label", label);
}

void RenderScaleToggle::operations(OperationList<RenderScaleToggle>& ops) {
    ops.op("NextRenderScale", &RenderScaleToggle::NextRenderScale);
}

void RenderScaleToggle::onEnable() {
    show();
}

void RenderScaleToggle::NextRenderScale() {
    PrefsStore& prefs = engine().prefs();
    // The remainder wraps the list: from 0.5 at index 3, (3 + 1) % 4 returns to AUTO.
    const size_t next = (choiceOf(prefs.getFloat(kPrefsKey, 0)) + 1) % std::size(kChoices);
    prefs.setFloat(kPrefsKey, kChoices[next]);
    show();
}

void RenderScaleToggle::show() {
    if (!label) return;
    const float scale = kChoices[choiceOf(engine().prefs().getFloat(kPrefsKey, 0))];
    label->text =
        scale == 0 ? std::string("AUTO") : std::to_string(int(std::lround(scale * 100))) + " %";
}
