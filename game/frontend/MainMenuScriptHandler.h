#pragma once

#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"

// Controller of the main menu. The gameplay scenes read the level the player last chose here,
// which outlives the menu scene.
class MainMenuScriptHandler : public cs::Component {
    CS_COMPONENT(MainMenuScriptHandler)
public:
    int32_t CurrentMode = 0;         // the level index last chosen
    int32_t CurrentEnvoirnment = 0;  // the environment index last chosen
    static inline cs::StaticRef<MainMenuScriptHandler> mmsh;

    void fields(cs::FieldVisitor& v) override {
        v("CurrentMode", CurrentMode);
        v("CurrentEnvoirnment", CurrentEnvoirnment);
    }
};
