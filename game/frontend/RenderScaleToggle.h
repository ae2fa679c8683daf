#pragma once

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

// The settings panel's resolution button: steps the 3D scene's size through the renderer's own
// choice (AUTO), 100 %, 75 % and 50 % of the window's and keeps the choice in the saved keys,
// where the windowed game reads it each frame.
class RenderScaleToggle : public cs::Component {
    CS_COMPONENT(RenderScaleToggle)
public:
    // The saved key: a float, 0 for the renderer's choice.
    static constexpr const char* kPrefsKey = "RenderScale";

    cs::Ref<cs::TextLabel> label;  // shows the choice

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<RenderScaleToggle>& ops);

    // Moves to the next choice and saves it.
    void NextRenderScale();

protected:
    void onEnable() override;

private:
    void show();
};
