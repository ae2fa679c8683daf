#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace cs {

class Engine;
class GameObject;
class Image;
class TextLabel;
class Button;
class TextInput;

// The 1920 x 1080 reference frame fitted into a window: scaled by the shorter fit, centred.
// A window taller than wide scales as the same screen turned on its side would, so controls
// keep their size; panels wider than such a window shrink to fit it.
struct CanvasMetrics {
    float width = 1920, height = 1080;  // window pixels
    float scale = 1;                    // window pixels per reference pixel
    float topInset = 0;                 // the canvas's own, reference pixels (Canvas::topInset)
    // The least a control measures either way, window pixels: a finger's width (44 points) on
    // a small screen, where the scaled-down layout would draw it smaller.
    float minControl = kMinControlPoints;
    // Where a world point appears in the window; false when it is behind the viewer, with the
    // point mirrored so it still gives the direction. Set only when drawing: screen markers
    // need it and are left out without it.
    std::function<bool(Vec3 world, float& x, float& y)> project;
    // `pixelsPerPoint`: window pixels per point of the windowing system (a browser's device
    // pixel ratio, a high-density display's scale), which the touch size is counted in.
    static CanvasMetrics fit(float width, float height, float pixelsPerPoint = 1);
    static constexpr float kMinControlPoints = 44;
};

// One drawn UI object, in window pixels with y down.
struct UiElement {
    GameObject* object = nullptr;
    Image* image = nullptr;
    TextLabel* label = nullptr;
    Button* button = nullptr;
    TextInput* input = nullptr;
    float x = 0, y = 0;  // centre
    float width = 0, height = 0;
    float scale = 1;     // window pixels per reference pixel, with the object's own scale
    float textSize = 0;  // a label's font size in window pixels, shrunk to fit its box
    int parent = -1;     // index of the nearest drawn ancestor, or -1
    bool modal = false;  // holds the pointer away from everything drawn before it
    // How far in front of the camera its canvas is drawn, so nearer 3D objects show over it;
    // 0 on an overlay canvas, drawn over everything.
    float planeDistance = 0;
};

// Active UI objects under every active root with a `Canvas`, in draw order (parents before
// children, siblings in order, so later elements are on top). A `Canvas` deeper down sets how
// its own subtree is drawn.
std::vector<UiElement> layoutCanvas(Engine& engine, const CanvasMetrics& metrics);

// The element that takes a press at the point, or -1: the top-most picture or control under
// it, or else the top-most modal dialog. A picture on a button passes the press to the button.
int pointerTarget(const std::vector<UiElement>& elements, float x, float y);
// The element of the button a press at the point goes to, or -1: the top-most picture or
// button under the point takes the press, so a panel shields the buttons beneath it and a
// modal dialog shields the whole screen.
int hitTest(const std::vector<UiElement>& elements, float x, float y);
// The same for text inputs.
int hitTestInput(const std::vector<UiElement>& elements, float x, float y);
// The element drawn for `object`, or -1.
int elementOf(const std::vector<UiElement>& elements, const GameObject& object);
// Whether all of the element lies inside the window (half a pixel of rounding allowed).
bool wholeOnScreen(const UiElement& element, const CanvasMetrics& metrics);
// The first element of the top layer: the last modal dialog or full-window cover, or 0.
int topLayer(const std::vector<UiElement>& elements, const CanvasMetrics& metrics);

}  // namespace cs
