#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

// Small builders for interface objects; positions are in the 1920 x 1080 reference frame.
namespace cs::content::ui {

// An object with a picture (a dialog panel unless told otherwise).
Ref<GameObject> panel(Engine& e, GameObject* parent, const std::string& name, Vec3 at,
                      bool active = true, const char* picture = "panel");
Ref<TextLabel> label(Engine& e, GameObject* parent, const std::string& name,
                     const std::string& text, Vec3 at, float size = 48);
// Makes `g` a dialog that holds the pointer while it shows; returns it.
Ref<GameObject> modal(Ref<GameObject> g);
// A button with a text label child named "Label" (none for empty text).
Ref<Button> button(Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                   Vec3 at);

// A line at the foot of `canvas` that shows while progress cannot be saved.
Ref<GameObject> saveNotice(Engine& e, GameObject* canvas);

// Marks the buttons at these paths as the ones Escape (a pad's B) presses while they show.
void cancelButtons(Engine& e, std::initializer_list<const char*> paths);

// Gives `g` a box of `size` on the 1920 x 1080 frame, anchored to a window edge or corner
// ({-1..1, -1..1}; the centre unless told).
Ref<UiRect> rect(GameObject& g, Vec3 size, Vec3 anchor = {});
Ref<UiRect> rect(const Ref<GameObject>& g, Vec3 size, Vec3 anchor = {});

}  // namespace cs::content::ui
