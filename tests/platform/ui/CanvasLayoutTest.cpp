#include "platform/ui/CanvasLayout.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace cs {
namespace {

class CanvasLayoutTest : public ::testing::Test {
protected:
    Engine engine;
    Ref<GameObject> canvas = engine.createObject("Canvas");

    Ref<GameObject> add(const std::string& name, Vec3 at, Vec3 size, bool button,
                        GameObject* parent = nullptr, Vec3 anchor = {}) {
        auto g = engine.createObject(name, parent ? parent : canvas.get());
        g->transform().setLocalPosition(at);
        g->addComponent<Image>()->picture = "panel";
        auto r = g->addComponent<UiRect>();
        r->size = size;
        r->anchor = anchor;
        if (button) g->addComponent<Button>();
        return g;
    }
    std::vector<UiElement> layout(float w, float h) {
        return layoutCanvas(engine, CanvasMetrics::fit(w, h));
    }
    std::string hit(float w, float h, float x, float y) {
        auto els = layout(w, h);
        int i = hitTest(els, x, y);
        return i < 0 ? "" : els[size_t(i)].object->name();
    }
};

TEST_F(CanvasLayoutTest, ScalesByTheShorterFit) {
    const struct {
        float w, h, scale;
    } cases[] = {{1920, 1080, 1},
                 {1280, 720, 2.0f / 3},
                 {1024, 768, 1024.0f / 1920},
                 {2560, 1080, 1},
                 {3440, 1440, 4.0f / 3}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CanvasMetrics::fit(c.w, c.h).scale, c.scale);
}

TEST_F(CanvasLayoutTest, AnchoredElementsKeepToTheirEdge) {
    add("Centre", {0, 100, 0}, {100, 100, 0}, false);
    add("Corner", {880, 460, 0}, {100, 100, 0}, false, nullptr, {1, 1, 0});
    // 21:9 at reference height: the corner moves out by the extra half width.
    auto els = layout(2520, 1080);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_FLOAT_EQ(els[0].x, 1260);
    EXPECT_FLOAT_EQ(els[0].y, 440);
    EXPECT_FLOAT_EQ(els[1].x, 1260 + 880 + 300);
    EXPECT_FLOAT_EQ(els[1].y, 80);
    EXPECT_FLOAT_EQ(els[1].width, 100);
}

TEST_F(CanvasLayoutTest, ChildrenFollowTheirParentAndItsScale) {
    auto parent = add("Parent", {100, 0, 0}, {200, 200, 0}, false);
    parent->transform().setLocalScale({2, 2, 2});
    add("Child", {50, 0, 0}, {10, 10, 0}, false, parent.get());
    auto els = layout(1920, 1080);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_FLOAT_EQ(els[0].width, 400);
    EXPECT_FLOAT_EQ(els[1].x, 960 + 100 + 100);
    EXPECT_FLOAT_EQ(els[1].width, 20);
}

TEST_F(CanvasLayoutTest, PressGoesToTheTopmostButton) {
    add("Under", {0, 0, 0}, {300, 300, 0}, true);
    add("Over", {100, 0, 0}, {300, 300, 0}, true);
    auto hidden = add("Hidden", {100, 0, 0}, {300, 300, 0}, true);
    hidden->setActive(false);
    auto off = add("Disabled", {-300, 0, 0}, {100, 100, 0}, true);
    off->getComponent<Button>()->interactable = false;
    const struct {
        float x, y;
        const char* want;
    } cases[] = {{960 - 100, 540, "Under"},
                 {960 + 100, 540, "Over"},
                 {960 + 240, 540, "Over"},
                 {960 - 300, 540, ""},
                 {100, 100, ""}};
    for (const auto& c : cases) EXPECT_EQ(hit(1920, 1080, c.x, c.y), c.want) << c.x;
}

TEST_F(CanvasLayoutTest, PanelShieldsTheButtonsBeneathIt) {
    add("Pause", {0, 0, 0}, {100, 100, 0}, true);
    auto dialog = add("Dialog", {0, 0, 0}, {600, 400, 0}, false);
    add("Ok", {0, -100, 0}, {200, 80, 0}, true, dialog.get());
    EXPECT_EQ(hit(1920, 1080, 960, 540), "");
    EXPECT_EQ(hit(1920, 1080, 960, 640), "Ok");
    dialog->setActive(false);
    EXPECT_EQ(hit(1920, 1080, 960, 540), "Pause");
}

}  // namespace
}  // namespace cs
