#pragma once

#include <functional>

namespace cs {

class Engine;
class GlContext;
class InputRecording;

// What the page tells the game about its GL context (the web build only).
struct WebGraphicsHooks {
    std::function<void()> lost;      // the context is gone: no frames run until it is back
    std::function<void()> restored;  // it is back, empty: rebuild what lived in it
};

// Lets the page ask the running game (the web build only): which scene shows and where a
// button is on screen, so page scripts and the browser smoke test can find their way; and
// tell it when its GL context is lost and given back.
void installWebHooks(Engine& engine, GlContext& context, WebGraphicsHooks graphics);
// Where the page's download of the last match comes from.
void setLastMatchSource(std::function<const InputRecording*()> source);

}  // namespace cs
