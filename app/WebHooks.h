#pragma once

#include <functional>

namespace cs {

class Engine;
class GlContext;
class InputRecording;

// Lets the page ask the running game (the web build only): which scene shows and where a
// button is on screen, so page scripts and the browser smoke test can find their way.
void installWebHooks(Engine& engine, GlContext& context);
// Where the page's download of the last match comes from.
void setLastMatchSource(std::function<const InputRecording*()> source);

}  // namespace cs
