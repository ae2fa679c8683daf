/*
 * Builds interface objects at run time, adding their components and handing back a handle the
 * caller can adjust further. Buttons and the save notice both take their text from the label
 * builder, and the notice also uses the box helper. Cancel marking works by path, so it comes
 * after the buttons exist.
 */
#include "content/UiParts.h"

#include "game/frontend/SaveNotice.h"

#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"

namespace cs::content::ui {

Ref<GameObject> panel(Engine& e, GameObject* parent, const std::string& name, Vec3 at, bool active,
                      const char* picture) {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    g->addComponent<Image>()->picture = picture;
    g->setActive(active);
    return g;
}

Ref<GameObject> modal(Ref<GameObject> g) {
    g->addComponent<Modal>();
    return g;
}

Ref<TextLabel> label(Engine& e, GameObject* parent, const std::string& name,
                     const std::string& text, Vec3 at, float size) {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    auto l = g->addComponent<TextLabel>();
    l->text = text;
    l->fontSize = size;
    return l;
}

Ref<Button> button(Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                   Vec3 at) {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    g->addComponent<Image>()->picture = "button";
    // Empty text makes no child, so code that looks up "Label" must allow for a button without
    // one.
    if (!text.empty()) label(e, g.get(), "Label", text, {}, 40);
    return g->addComponent<Button>();
}

Ref<GameObject> saveNotice(Engine& e, GameObject* canvas) {
    auto g = e.createObject("SaveNotice", canvas);
    auto text = label(e, g.get(), "Text", "Progress cannot be saved right now", {0, -505, 0}, 32);
    text->color = {1.0f, 0.85f, 0.3f, 1.0f};
    // The line sits at -505, 35 above the frame's lower edge at -540, hence the bottom anchor.
    rect(text->gameObject(), {900, 50, 0}, {0, -1, 0});
    // The component sits on the holder and is given the text object, so hiding the line below
    // leaves the holder itself active.
    g->addComponent<SaveNotice>()->notice = text->gameObject().self();
    text->gameObject().setActive(false);
    return g;
}

void cancelButtons(Engine& e, std::initializer_list<const char*> paths) {
    // Each path must name an existing object that carries a Button, because neither lookup is
    // checked.
    for (const char* path : paths) e.findPath(path)->getComponent<Button>()->cancel = true;
}

Ref<UiRect> rect(GameObject& g, Vec3 size, Vec3 anchor) {
    auto r = g.addComponent<UiRect>();
    r->size = size;
    r->anchor = anchor;
    return r;
}

Ref<UiRect> rect(const Ref<GameObject>& g, Vec3 size, Vec3 anchor) {
    return rect(*g, size, anchor);
}

}  // namespace cs::content::ui
