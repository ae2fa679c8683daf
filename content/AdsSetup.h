#pragma once

#include <string>

#include "platform/core/Engine.h"

class MainMenuScriptHandler;
class RewardedBtn;

namespace cs::content {

// The ad manager of the menu scene, every setting read from the build's settings.
Ref<GameObject> buildAdManager(Engine& e, const Ref<MainMenuScriptHandler>& menu);
// The accept and terms buttons of the consent dialog, bound to the scene's ad manager.
void buildConsentControls(Engine& e, GameObject& dialog, GameObject& adManager);
// An offer button: a click, then a rewarded video for the offer.
Ref<RewardedBtn> offerButton(Engine& e, GameObject* parent, const std::string& name,
                             const std::string& text, Vec3 at, int offerType);

}  // namespace cs::content
