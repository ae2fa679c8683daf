/*
 * Checks where UI elements land in a window of a given size and which of them a pointer press
 * reaches. The tests build a small object tree under one canvas, have layoutCanvas turn it into a
 * flat list of elements, then compare positions and sizes or run the hit tests on that list.
 * Object positions are in reference units with y up from the middle, while laid-out positions are
 * element centres in window pixels with y down. List order matters: parents come before their
 * children and later siblings lie on top, so the tests index the list in the order they added the
 * objects.
 */
#include "platform/ui/CanvasLayout.h"

#include <gtest/gtest.h>

#include "platform/ui/Font.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace cs {
namespace {

class CanvasLayoutTest : public ::testing::Test {
protected:
    // Has to be declared before canvas, whose initializer creates an object through this engine;
    // members are initialised in declaration order.
    Engine engine;
    Ref<GameObject> canvas = canvasRoot();

    Ref<GameObject> canvasRoot() {
        auto g = engine.createObject("Canvas");
        g->addComponent<Canvas>();
        return g;
    }

    // A null parent puts the object directly under the canvas, and the zero anchor ties it to the
    // middle of the window.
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
    // An empty result means that no usable button takes the press: either nothing lies at the
    // point or what lies there shields it. The layout is rebuilt on every call, so changes made to
    // objects between two calls take effect.
    std::string hit(float w, float h, float x, float y) {
        auto els = layout(w, h);
        int i = hitTest(els, x, y);
        return i < 0 ? "" : els[size_t(i)].object->name();
    }
};

TEST_F(CanvasLayoutTest, ScalesByTheShorterFit) {
    // The expected scale is the smaller of w / 1920 and h / 1080. For 1024x768 these are 0.533 and
    // 0.711, so the width decides; for 3440x1440 they are 1.79 and 1.33, so the height does.
    const struct {
        float w, h, scale;
    } cases[] = {{1920, 1080, 1},
                 {1280, 720, 2.0f / 3},
                 {1024, 768, 1024.0f / 1920},
                 {2560, 1080, 1},
                 {3440, 1440, 4.0f / 3}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CanvasMetrics::fit(c.w, c.h).scale, c.scale);
}

TEST_F(CanvasLayoutTest, OnlyRootsWithACanvasAreLaidOutAndACanvasBelowSetsItsSubtreesPlane) {
    add("Shown", {}, {100, 100, 0}, false);
    auto named = engine.createObject("Canvas");  // the name alone makes no canvas
    add("NotShown", {}, {100, 100, 0}, false, named.get());
    auto garage = add("Garage", {}, {200, 200, 0}, false);
    auto sub = garage->addComponent<Canvas>();
    add("Arrow", {}, {50, 50, 0}, true, garage.get());
    // Names and planes go into one string, so a comparison also catches a missing, extra or
    // reordered element.
    auto planes = [&] {
        std::string s;
        for (const auto& e : layout(1920, 1080))
            s += e.object->name() + "=" + std::to_string(int(e.planeDistance)) + " ";
        return s;
    };
    // The nested canvas is already there, but in its default mode it leaves its subtree at plane
    // 0.
    EXPECT_EQ(planes(), "Shown=0 Garage=0 Arrow=0 ");
    sub->mode = CanvasMode::CameraSpace;
    sub->planeDistance = 40;
    EXPECT_EQ(planes(), "Shown=0 Garage=40 Arrow=40 ");
    // A disabled nested canvas does not hide its subtree: Garage and Arrow fall back to the plane
    // of the canvas above. Disabling the root canvas, further down, removes everything.
    sub->setEnabled(false);
    EXPECT_EQ(planes(), "Shown=0 Garage=0 Arrow=0 ");
    canvas->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(planes(), "");
}

TEST_F(CanvasLayoutTest, AnchoredElementsKeepToTheirEdge) {
    add("Centre", {0, 100, 0}, {100, 100, 0}, false);
    add("Corner", {880, 460, 0}, {100, 100, 0}, false, nullptr, {1, 1, 0});
    // 21:9 at reference height: the corner moves out by the extra half width.
    auto els = layout(2520, 1080);
    // Stops the test here if an element is missing, since the lines below index the list.
    ASSERT_EQ(els.size(), 2u);
    EXPECT_FLOAT_EQ(els[0].x, 1260);
    EXPECT_FLOAT_EQ(els[0].y, 440);
    // The scale is 1 because the height is the reference height, and the half width grows from 960
    // to 1260. An anchor of 1 adds that difference of 300 in full, while Centre, with anchor 0,
    // only follows the middle.
    EXPECT_FLOAT_EQ(els[1].x, 1260 + 880 + 300);
    EXPECT_FLOAT_EQ(els[1].y, 80);
    EXPECT_FLOAT_EQ(els[1].width, 100);
}

TEST_F(CanvasLayoutTest, TheTopInsetMovesOnlyTopAnchoredElementsDown) {
    // A banner over the top of the screen: the top row moves below it, the rest stays.
    add("Centre", {0, 100, 0}, {100, 100, 0}, false);
    add("Top", {0, 480, 0}, {100, 100, 0}, false, nullptr, {0, 1, 0});
    add("Bottom", {0, -480, 0}, {100, 100, 0}, false, nullptr, {0, -1, 0});
    // The inset is in reference units and scales with the rest: 108 becomes 72 pixels at 1280x720,
    // so Top moves from y = 40 to y = 112.
    canvas->getComponent<Canvas>()->topInset = 108;
    auto els = layout(1280, 720);
    ASSERT_EQ(els.size(), 3u);
    float scale = 2.0f / 3;
    EXPECT_FLOAT_EQ(els[0].y, 360 - 100 * scale);
    EXPECT_FLOAT_EQ(els[1].y, 360 - 480 * scale + 108 * scale);
    EXPECT_FLOAT_EQ(els[2].y, 360 + 480 * scale);
}

TEST_F(CanvasLayoutTest, ChildrenFollowTheirParentAndItsScale) {
    auto parent = add("Parent", {100, 0, 0}, {200, 200, 0}, false);
    parent->transform().setLocalScale({2, 2, 2});
    add("Child", {50, 0, 0}, {10, 10, 0}, false, parent.get());
    auto els = layout(1920, 1080);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_FLOAT_EQ(els[0].width, 400);
    // The parent's scale applies to the child's offset as well as its size: 50 * 2 = 100 beyond
    // the parent's own 100, and a width of 10 * 2 = 20.
    EXPECT_FLOAT_EQ(els[1].x, 960 + 100 + 100);
    EXPECT_FLOAT_EQ(els[1].width, 20);
}

TEST_F(CanvasLayoutTest, PressGoesToTheTopmostButton) {
    add("Under", {0, 0, 0}, {300, 300, 0}, true);
    add("Over", {100, 0, 0}, {300, 300, 0}, true);
    // Lies exactly over "Over" and was added later, so it would win the press if inactive objects
    // were laid out.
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
    // Ok sits 100 below the middle, so it covers y from 600 to 680 and leaves the press at 540 to
    // the bare panel.
    EXPECT_EQ(hit(1920, 1080, 960, 640), "Ok");
    dialog->setActive(false);
    EXPECT_EQ(hit(1920, 1080, 960, 540), "Pause");
}

TEST_F(CanvasLayoutTest, AModalDialogHoldsThePointerAcrossTheWholeScreen) {
    add("Arrow", {700, 0, 0}, {140, 100, 0}, true);
    auto dialog = add("Dialog", {0, 0, 0}, {600, 400, 0}, false);
    add("Ok", {0, -100, 0}, {200, 80, 0}, true, dialog.get());
    EXPECT_EQ(hit(1920, 1080, 960 + 700, 540), "Arrow") << "a plain panel shields only its area";
    dialog->addComponent<Modal>();
    EXPECT_EQ(hit(1920, 1080, 960 + 700, 540), "") << "far outside the dialog, still held";
    EXPECT_EQ(hit(1920, 1080, 960, 640), "Ok");
    auto els = layout(1920, 1080);
    // hitTest reports nothing here, whereas pointerTarget still gives the index of the element
    // that holds the pointer, button or not.
    int top = pointerTarget(els, 960 + 700, 540);
    ASSERT_GE(top, 0);
    EXPECT_EQ(els[size_t(top)].object->name(), "Dialog") << "what covers the arrow is named";
    dialog->setActive(false);
    EXPECT_EQ(hit(1920, 1080, 960 + 700, 540), "Arrow");
}

TEST_F(CanvasLayoutTest, APictureOnAButtonPassesThePressToIt) {
    auto level = add("Level", {0, 0, 0}, {300, 200, 0}, true);
    // Has no button of its own, but its parent does. That sets it apart from the dialog panel
    // above, which is no child of the button it covers and so blocks it.
    add("Lock", {100, 50, 0}, {60, 60, 0}, false, level.get());
    EXPECT_EQ(hit(1920, 1080, 960 + 100, 540 - 50), "Level");
}

TEST_F(CanvasLayoutTest, TextShrinksToFitItsBoxAndShortTextKeepsItsSize) {
    auto box = add("Box", {0, 0, 0}, {170, 110, 0}, false);
    auto addLabel = [&](GameObject* parent, const char* name, const char* text, Vec3 size) {
        auto g = engine.createObject(name, parent);
        auto l = g->addComponent<TextLabel>();
        l->text = text;
        l->fontSize = 64;
        // A label with no size gets no UiRect and is fitted to its parent's box instead.
        if (size.x > 0) g->addComponent<UiRect>()->size = size;
        return g;
    };
    addLabel(box.get(), "Long", "Player: 10 : 6", {});
    addLabel(box.get(), "Short", "3", {});
    addLabel(canvas.get(), "Own", "Команда 東京 Kings", {200, 50, 0});
    for (auto [w, h] : {std::pair{1920.0f, 1080.0f}, {1280.0f, 720.0f}, {720.0f, 1280.0f}}) {
        auto els = layout(w, h);
        ASSERT_EQ(els.size(), 4u);
        const UiElement& boxEl = els[0];
        // Skips the box at 0 and the short text at 2, which is checked separately for keeping its
        // size.
        for (size_t i : {1u, 3u}) {
            const UiElement& e = els[i];
            // Without a rectangle of its own, a label may use 88% of the parent's width: 170 *
            // 0.88 = 149.6 pixels at scale 1.
            float room = e.object->name() == "Own" ? e.width : boxEl.width * 0.88f;
            EXPECT_LE(Font::instance().measure(e.label->text, e.textSize), room + 0.5f)
                << e.object->name() << " at " << w << "x" << h;
        }
        EXPECT_FLOAT_EQ(els[2].textSize, 64 * els[2].scale) << "what fits is left alone";
    }
}

TEST_F(CanvasLayoutTest, PortraitKeepsTheControlsSizeAndShrinksWidePanelsToFit) {
    add("Stick", {-700, -300, 0}, {300, 300, 0}, true, nullptr, {-1, -1, 0});
    add("Wide", {0, 0, 0}, {1500, 800, 0}, false);
    add("Backdrop", {0, 0, 0}, {4000, 3000, 0}, false);
    // At 1280x720 the scale is 2/3, which makes Stick 200 pixels wide and would make Wide 1000,
    // too much for a 720-pixel window. Backdrop must not be shrunk the same way: fitted to 720
    // across it would be only 540 high.
    auto land = layout(1280, 720), port = layout(720, 1280);
    EXPECT_FLOAT_EQ(port[0].width, land[0].width) << "the same screen on its side";
    EXPECT_GE(port[0].x - port[0].width / 2, 0.0f) << "the stick is on screen";
    EXPECT_LE(port[1].width, 720.0f) << "a panel fits across";
    EXPECT_GT(port[2].height, 1280.0f) << "a backdrop still covers everything";
}

TEST_F(CanvasLayoutTest, AScreenMarkerSitsAtTheEdgeTowardsItsTargetOnlyWhileItIsOutOfView) {
    auto ball = engine.createObject("Ball");
    ball->setTag("Balls");
    auto marker = add("Marker", {0, 0, 0}, {80, 80, 0}, false);
    marker->addComponent<ScreenMarker>()->targetTag = "Balls";
    EXPECT_TRUE(layout(1280, 720).empty()) << "not drawn without a view";
    CanvasMetrics m = CanvasMetrics::fit(1280, 720);
    // A flat view: world x and z map straight to window x and y around the centre.
    bool ahead = true;
    // Captures ahead by reference, so changing that variable later alters what the next layout is
    // told.
    m.project = [&](Vec3 p, float& x, float& y) {
        x = 640 + p.x, y = 360 - p.z;
        return ahead;
    };
    ball->transform().setPosition({100, 0, 50});
    EXPECT_TRUE(layoutCanvas(engine, m).empty()) << "in view: no marker";
    // Projects to x = 2640, outside the 1280-pixel window, so the marker stops 70 * 2/3 = 46.7
    // pixels short of the right edge.
    ball->transform().setPosition({2000, 0, 0});
    auto els = layoutCanvas(engine, m);
    ASSERT_EQ(els.size(), 1u);
    float inset = 70 * m.scale;
    EXPECT_NEAR(els[0].x, 1280 - inset, 0.5f);
    EXPECT_NEAR(els[0].y, 360, 0.5f);
    // Projects to (640, 260), which is inside the window. Only the false result puts the target
    // out of view, and the marker goes to the top edge because the point lies above the middle.
    ball->transform().setPosition({0, 0, 100});
    ahead = false;  // behind the viewer: still shown, in the direction given
    els = layoutCanvas(engine, m);
    ASSERT_EQ(els.size(), 1u);
    EXPECT_NEAR(els[0].y, inset, 0.5f);
}

}  // namespace
}  // namespace cs
