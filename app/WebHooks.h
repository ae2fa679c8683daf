#pragma once

namespace cs {

class Engine;
class GlContext;

// Lets the page ask the running game (the web build only): which scene shows and where a
// button is on screen, so page scripts and the browser smoke test can find their way.
void installWebHooks(Engine& engine, GlContext& context);

}  // namespace cs
